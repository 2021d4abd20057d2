/*
 * Fills one button of a collection grid: its picture and text, and the tint, frame, price tag and
 * badge that tell its state. Widget references are tested before use, so a button may leave parts
 * out.
 */
#include "game/ui/collections/SkinElement.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/ui/collections/TrickElement.h"

// The casts turn pointers to SkinElement members into pointers to members of T, so one description
// also serves the builder of a derived class.
template <typename T>
void SkinElement::DescribeState(engine::TypeBuilder<T>& type) {
  type.Field("card", static_cast<engine::Ref<engine::ui::Image> T::*>(&SkinElement::card));
  type.Field("priceTag", static_cast<engine::Ref<engine::GameObject> T::*>(&SkinElement::priceTag));
  type.Field("priceText", static_cast<engine::Ref<engine::ui::Text> T::*>(&SkinElement::priceText));
  type.Field("badge", static_cast<engine::Ref<engine::GameObject> T::*>(&SkinElement::badge));
  type.Field("badgeText", static_cast<engine::Ref<engine::ui::Text> T::*>(&SkinElement::badgeText));
  type.Field("frame", static_cast<engine::Ref<engine::GameObject> T::*>(&SkinElement::frame));
}
// The template body is in this source file, so a further type needs its own instantiation line
// here to link.
template void SkinElement::DescribeState(engine::TypeBuilder<SkinElement>& type);
template void SkinElement::DescribeState(engine::TypeBuilder<TrickElement>& type);

void SkinElement::Describe(engine::TypeBuilder<SkinElement>& type) {
  type.Field("btn", &SkinElement::btn);
  type.Field("name", &SkinElement::name);
  type.Field("icon", &SkinElement::icon);
  DescribeState(type);
}

// Each call adds another listener, so an element is initialised once, when it is made.
void SkinElement::Init(std::function<void()> onClick) {
  if (btn) btn->onClick.AddListener(std::move(onClick));
}

void SkinElement::UpdateData(const std::string& text, engine::ui::Sprite* picture) {
  if (name) name->text = text;
  if (icon) icon->sprite = picture;
}

void SkinElement::ShowState(State state, bool chosen, int price, std::string_view ownedText,
                            std::string_view chosenText) {
  const bool locked = state == State::Locked;
  // Locked overrides chosen. A chosen item for sale gets the tint and the frame but no badge, so
  // chosenText shows only on an owned one.
  chosen = chosen && !locked;
  if (card) card->color = locked ? kLockedTint : (chosen ? kChosenTint : kPlainTint);
  if (frame) frame->SetActive(chosen);
  if (priceTag) priceTag->SetActive(state == State::ForSale);
  if (priceText && state == State::ForSale) priceText->text = std::to_string(price);
  if (badge) badge->SetActive(state == State::Owned);
  if (badgeText && state == State::Owned)
    badgeText->text = std::string(chosen ? chosenText : ownedText);
}
