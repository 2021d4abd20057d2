#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace engine::ui {

// A single line the player types into. A press on it takes the focus and shows a blinking
// caret; typed text comes from the platform's text input (so any keyboard layout and any
// script works), Backspace removes the last character, and Enter or a press elsewhere ends the
// edit, calling the end-edit listeners with the text. Control characters and line breaks are
// never taken in, and the text holds at most characterLimit code points.
class InputField final : public Selectable, public IPointerClickHandler, public ISelectHandler {
 public:
  static constexpr int kDefaultCharacterLimit = 24;

  Ref<Text> textComponent;
  Ref<Graphic> placeholder;  // shown while the text is empty
  Color caretColor{0.15f, 0.15f, 0.2f, 1.0f};
  float caretWidth = 5.0f;

  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  static void Describe(TypeBuilder<InputField>& type);

  const std::string& text() const { return text_; }
  // Cleaned and cut to the limit; the value-changed listeners run when it changed.
  void SetText(const std::string& text);
  int CharacterLimit() const { return characterLimit_; }
  // 0 means no limit; negative limits are refused.
  bool SetCharacterLimit(int limit);
  bool IsFocused() const { return focused_; }

  void ActivateInputField();
  void DeactivateInputField();

  void OnCreate() override;
  void OnUpdate() override;
  void OnDisable() override;
  void OnPointerClick(PointerEventData& event) override;
  void OnSelect() override;
  void OnDeselect() override;

  // Code points typed this frame, as the platform delivered them (for tests that drive the
  // field without a keyboard).
  void Type(std::string_view typed);
  void Backspace();
  void Submit();

 private:
  std::string Clean(std::string_view typed, size_t room) const;
  void Refresh();
  void PlaceCaret();

  std::string text_;
  int characterLimit_ = kDefaultCharacterLimit;
  bool focused_ = false;
  float blink_ = 0.0f;
  Ref<GameObject> caret_;
};

}  // namespace engine::ui
