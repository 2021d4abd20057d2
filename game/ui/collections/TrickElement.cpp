/*
 * Registers the button, name and icon inherited from SkinElement. Each member pointer is cast to
 * the derived class because the builder is typed on TrickElement, not its base.
 */
#include "game/ui/collections/TrickElement.h"

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

void TrickElement::Describe(engine::TypeBuilder<TrickElement>& type) {
  using Self = TrickElement;
  type.Field("btn", static_cast<engine::Ref<engine::ui::Button> Self::*>(&SkinElement::btn));
  type.Field("name", static_cast<engine::Ref<engine::ui::Text> Self::*>(&SkinElement::name));
  type.Field("icon", static_cast<engine::Ref<engine::ui::Image> Self::*>(&SkinElement::icon));
  DescribeState(type);
}
