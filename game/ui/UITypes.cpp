/*
 * Ties the component classes of the menus and the in-level screens to text names in the registry
 * it is handed. It keeps no state of its own and creates no components; it makes one registration
 * call per class, in a fixed sequence. The end, unlock, leaderboard and flag screens have a
 * separate function, RegisterBetweenLevelsTypes.
 */
#include "game/ui/UITypes.h"

#include "engine/serial/Registry.h"
#include "game/ui/ToggleButton.h"
#include "game/ui/UIControllerManager.h"
#include "game/ui/UiFadeEvents.h"
#include "game/ui/ViewButton.h"
#include "game/ui/ViewTransitionEvents.h"
#include "game/ui/collections/SkinElement.h"
#include "game/ui/collections/SkinsViewController.h"
#include "game/ui/collections/TrickElement.h"
#include "game/ui/collections/TricksViewController.h"
#include "game/ui/screens/DesktopKeys.h"
#include "game/ui/screens/GameViewController.h"
#include "game/ui/screens/HomeViewController.h"
#include "game/ui/screens/MediaButton.h"
#include "game/ui/screens/OBHandUI.h"
#include "game/ui/screens/ObViewController.h"
#include "game/ui/screens/PauseViewController.h"
#include "game/ui/screens/SettingsViewController.h"
#include "game/ui/screens/TopBarViewController.h"

// Each name is a plain string that the compiler does not compare with the class beside it, so
// renaming a class leaves its registered name as it was.
void RegisterUITypes(engine::Registry& registry) {
  registry.RegisterComponent<UIControllerManager>("UIControllerManager");
  registry.RegisterComponent<ToggleButton>("ToggleButton");
  // The registered name leaves out the namespace: QuillLibrary::ViewTransitionEvents goes in as
  // "ViewTransitionEvents".
  registry.RegisterComponent<QuillLibrary::ViewTransitionEvents>("ViewTransitionEvents");
  registry.RegisterComponent<UiFadeEvents>("UiFadeEvents");

  // A view and its controller are separate components, so a screen takes two entries, such as
  // GameView and GameViewController.
  registry.RegisterComponent<GameView>("GameView");
  registry.RegisterComponent<GameViewController>("GameViewController");
  registry.RegisterComponent<DesktopKeys>("DesktopKeys");
  registry.RegisterComponent<TopBarView>("TopBarView");
  registry.RegisterComponent<TopBarViewController>("TopBarViewController");
  // The capitals differ within this pair, OBView but ObViewController, and the strings keep that
  // difference.
  registry.RegisterComponent<OBView>("OBView");
  registry.RegisterComponent<ObViewController>("ObViewController");
  registry.RegisterComponent<OBHandUI>("OBHandUI");
  registry.RegisterComponent<HomeView>("HomeView");
  registry.RegisterComponent<HomeViewController>("HomeViewController");
  registry.RegisterComponent<ViewButton>("ViewButton");
  registry.RegisterComponent<SettingsView>("SettingsView");
  registry.RegisterComponent<SettingsViewController>("SettingsViewController");
  registry.RegisterComponent<MediaButton>("MediaButton");
  registry.RegisterComponent<PauseView>("PauseView");
  registry.RegisterComponent<PauseViewController>("PauseViewController");
  registry.RegisterComponent<SkinElement>("SkinElement");
  registry.RegisterComponent<SkinsView>("SkinsView");
  registry.RegisterComponent<SkinsViewController>("SkinsViewController");
  registry.RegisterComponent<TrickElement>("TrickElement");
  registry.RegisterComponent<TricksView>("TricksView");
  registry.RegisterComponent<TricksViewController>("TricksViewController");
}
