/*
 * Registers the references of the unlock screen's widgets under their field names, so that the
 * controller finds them filled when it sets up its buttons and offers.
 */
#include "game/ui/collections/SkinUnlockView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// A new widget needs a line here as well as its field, or the description does not know of it.
void SkinUnlockView::Describe(engine::TypeBuilder<SkinUnlockView>& type) {
  type.Field("skinName", &SkinUnlockView::skinName);
  type.Field("skinDescription", &SkinUnlockView::skinDescription);
  type.Field("spawnLocation", &SkinUnlockView::spawnLocation);
  type.Field("unlockBtn", &SkinUnlockView::unlockBtn);
  type.Field("continueBtn", &SkinUnlockView::continueBtn);
  type.Field("adIcon", &SkinUnlockView::adIcon);
  type.Field("trickArea", &SkinUnlockView::trickArea);
  type.Field("trickName", &SkinUnlockView::trickName);
  type.Field("trickIcon", &SkinUnlockView::trickIcon);
  type.Field("unlockText", &SkinUnlockView::unlockText);
}
