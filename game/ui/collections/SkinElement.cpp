/*
 * Fills a grid button with its name and picture and passes clicks on to the owner's callback.
 */
#include "game/ui/collections/SkinElement.h"

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"

void SkinElement::Describe(engine::TypeBuilder<SkinElement>& type) {
  type.Field("btn", &SkinElement::btn);
  type.Field("name", &SkinElement::name);
  type.Field("icon", &SkinElement::icon);
}

// Each call adds another listener, so call it once per element.
void SkinElement::Init(std::function<void()> onClick) {
  if (btn) btn->onClick.AddListener(std::move(onClick));
}

void SkinElement::UpdateData(const std::string& text, engine::ui::Sprite* picture) {
  if (name) name->text = text;
  if (icon) icon->sprite = picture;
}
