/*
 * Registers the home screen's widget references with the type builder under their member names,
 * with the upgrade buttons going in as one list and the rest as single references.
 */
#include "game/ui/screens/HomeView.h"

#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/ui/screens/UpgradeButton.h"

void HomeView::Describe(engine::TypeBuilder<HomeView>& type) {
  type.Field("startBtn", &HomeView::startBtn);
  type.Field("skinsBtn", &HomeView::skinsBtn);
  type.Field("tricksBtn", &HomeView::tricksBtn);
  type.Field("rankingsBtn", &HomeView::rankingsBtn);
  type.Field("upgradeButtons", &HomeView::upgradeButtons);
  type.Field("newSkin", &HomeView::newSkin);
  type.Field("nameInput", &HomeView::nameInput);
  type.Field("levelNumber", &HomeView::levelNumber);
}
