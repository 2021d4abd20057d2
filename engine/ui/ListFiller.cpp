/*
 * Instantiates the row template under this element and numbers each copy's name and first text; a
 * count of zero or less adds nothing.
 */
#include "engine/ui/ListFiller.h"

#include "engine/core/GameObject.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Template.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Text.h"

namespace engine::ui {

void ListFiller::Describe(TypeBuilder<ListFiller>& type) {
  type.Field("row", &ListFiller::row);
  type.Field("count", &ListFiller::count);
  type.Field("label", &ListFiller::label);
}

void ListFiller::OnCreate() {
  if (!row) return;
  for (int i = 1; i <= count; ++i) {
    GameObject* copy = Instantiate(*row, transform());
    if (copy == nullptr) return;  // why was logged
    copy->SetName(row->Root().Name() + " " + std::to_string(i));
    if (Text* text = copy->GetComponentInChildren<Text>()) {
      std::string shown = label;
      // Only the first "{}" is replaced, so "Level {}" shows "Level 3" in the third row, and a
      // label without it is shown as it is.
      if (const size_t at = shown.find("{}"); at != std::string::npos) {
        shown.replace(at, 2, std::to_string(i));
      }
      text->text = shown;
    }
  }
}

}  // namespace engine::ui
