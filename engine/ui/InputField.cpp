/*
 * Keeps one line of text in step with its label, placeholder and caret. While focused, OnUpdate
 * feeds typed text and keys to Type, Backspace and Submit. Changes to the text go through SetText,
 * which cleans it, refreshes what is shown and then tells the listeners. A click or a selection
 * opens an edit; deselecting, disabling and submitting close it through DeactivateInputField,
 * where the focus flag lets an edit end only once.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Utf8.h"

namespace engine::ui {
namespace {
constexpr const char* kCaretName = "Caret";
constexpr float kBlinkPeriod = 1.06f;
}  // namespace

void InputField::Describe(TypeBuilder<InputField>& type) {
  DescribeSelectable<InputField>(type);
  type.Field("textComponent", &InputField::textComponent);
  type.Field("placeholder", &InputField::placeholder);
  type.Field("text", &InputField::text, &InputField::SetText);
  type.Field("characterLimit", &InputField::CharacterLimit, &InputField::SetCharacterLimit);
  type.Field("caretColor", &InputField::caretColor);
  type.Field("caretWidth", &InputField::caretWidth);
}

bool InputField::SetCharacterLimit(int limit) {
  if (limit < 0) return false;
  characterLimit_ = limit;
  // The new limit is already stored, so SetText cuts by it, and shortening the text runs the
  // value-changed listeners.
  if (limit > 0 && Utf8::Length(text_) > static_cast<size_t>(limit)) {
    SetText(Utf8::Truncate(text_, static_cast<size_t>(limit)));
  }
  return true;
}

std::string InputField::Clean(std::string_view typed, size_t room) const {
  std::string out;
  size_t taken = 0;
  for (size_t offset = 0; offset < typed.size() && taken < room;) {
    const char32_t c = Utf8::Next(typed, offset);
    // Dropped characters use up no room, which counts code points rather than bytes: "a", a line
    // break and "b" with room for 2 give "ab".
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0) || c == 0x2028 || c == 0x2029) continue;
    Utf8::Append(out, c);
    ++taken;
  }
  return out;
}

void InputField::SetText(const std::string& text) {
  const size_t room = characterLimit_ > 0 ? static_cast<size_t>(characterLimit_) : SIZE_MAX;
  std::string cleaned = Clean(text, room);
  // Compared after cleaning, so text that differs only by dropped characters notifies nobody. It
  // also stops a listener that sets the same text again from looping.
  if (cleaned == text_) return;
  text_ = std::move(cleaned);
  Refresh();
  onValueChanged.Invoke(this, "value-changed listener", text_);
}

void InputField::Type(std::string_view typed) {
  if (!focused_ || !Interactable() || typed.empty()) return;
  const size_t length = Utf8::Length(text_);
  const size_t limit = characterLimit_ > 0 ? static_cast<size_t>(characterLimit_) : SIZE_MAX;
  if (length >= limit) return;
  // Cleaned before it is joined on, so input of control characters alone leaves the blink
  // untouched.
  const std::string added = Clean(typed, limit - length);
  if (added.empty()) return;
  // Zero is the start of the visible half, so the caret shows right after a keystroke.
  blink_ = 0.0f;
  SetText(text_ + added);
}

void InputField::Backspace() {
  if (!focused_ || text_.empty()) return;
  std::string shorter = text_;
  Utf8::PopBack(shorter);
  blink_ = 0.0f;
  SetText(shorter);
}

void InputField::Submit() {
  if (!focused_) return;
  DeactivateInputField();
}

void InputField::ActivateInputField() {
  if (!Interactable() || focused_) return;
  focused_ = true;
  blink_ = 0.0f;
  Refresh();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection is: if that leads back through OnDeselect, the nested call
  // returns at once and the end-edit listeners run a single time.
  focused_ = false;
  Refresh();
  if (EventSystem* events = EventSystem::Current();
      events != nullptr && events->CurrentSelected() == gameObject()) {
    events->SetSelectedGameObject(nullptr);
  }
  onEndEdit.Invoke(this, "end-edit listener", text_);
}

void InputField::OnSelect() {
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
}

void InputField::OnPointerClick(PointerEventData& /*event*/) {
  ActivateInputField();
}

void InputField::OnCreate() {
  Text* label = textComponent.Get();
  if (label == nullptr || gameObject()->scene() == nullptr) return;
  GameObject* holder = label->gameObject();
  // A copy of a live field brings its caret along; one caret is enough.
  for (size_t i = 0; i < holder->ChildCount(); ++i) {
    if (holder->Child(i)->Name() == kCaretName) caret_.Reset(holder->Child(i));
  }
  if (!caret_) {
    GameObject* caret = gameObject()->scene()->CreateGameObject(kCaretName, holder);
    caret->AddComponent<RectTransform>();
    // The caret must not take presses meant for the field under it.
    caret->AddComponent<Image>()->raycastTarget = false;
    caret_.Reset(caret);
  }
  Refresh();
}

void InputField::OnDisable() {
  // Disabling a field in the middle of an edit still ends it and calls the end-edit listeners.
  DeactivateInputField();
  Selectable::OnDisable();
}

void InputField::OnUpdate() {
  Selectable::OnUpdate();
  if (!focused_) return;
  // Text goes in before the keys are looked at, so Backspace in the same frame removes the
  // character just typed, and Enter submits it.
  Type(Input::InputString());
  if (Input::GetKeyDown(KeyCode::Backspace)) Backspace();
  if (Input::GetKeyDown(KeyCode::Return)) {
    Submit();
    return;
  }
  // Unscaled time keeps the caret blinking at the same rate when the game is slowed or paused.
  blink_ += Time::UnscaledDeltaTime();
  PlaceCaret();
}

void InputField::Refresh() {
  if (Text* label = textComponent.Get()) label->text = text_;
  if (Graphic* shown = placeholder.Get()) shown->gameObject()->SetActive(text_.empty());
  PlaceCaret();
}

void InputField::PlaceCaret() {
  GameObject* caret = caret_.Get();
  Text* label = textComponent.Get();
  if (caret == nullptr || label == nullptr) return;
  // Shown for the first 0.53 of each 1.06 seconds.
  const bool visible = focused_ && std::fmod(blink_, kBlinkPeriod) < kBlinkPeriod * 0.5f;
  if (caret->ActiveSelf() != visible) caret->SetActive(visible);
  if (!visible) return;
  const TextLayout& layout = label->Layout();
  Font& font = label->ResolvedFont();
  const float size = layout.fontSize;
  RectTransform* box = caret->GetComponent<RectTransform>();
  const Rect parent = label->rectTransform()->rect();
  // Anchored at the label's lower-left corner, so the position below is an offset from it and
  // parent.Min() is subtracted.
  box->SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
  // Descent counts as negative, below the baseline. With ascent 0.9, descent -0.3 and size 20 the
  // caret is 24 high and starts 6 below layout.end.y.
  box->sizeDelta = {caretWidth, (font.Ascent() - font.Descent()) * size};
  box->anchoredPosition =
      glm::vec2(layout.end.x + 2.0f, layout.end.y + font.Descent() * size) - parent.Min();
  if (auto* image = caret->GetComponent<Image>()) image->color = caretColor;
}

}  // namespace engine::ui
