#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// A designer's look at the unlock reward screen without playing three levels: loads the game
// scene and, once it has settled on the home screen, publishes the full unlock bar's record the
// way the end screen does. The scene "UnlockPreview" holds one; the stored progress decides
// what is offered and whether a video is asked for. With `menu` set to "Skins" or "Tricks" it
// opens that menu instead (the scenes "SkinsPreview" and "TricksPreview"), and with
// `skinsAvailable` it first makes every skin available, so that one look shows each state a
// grid button can be in.
class UnlockPreview : public engine::Component {
 public:
  std::string sceneName = "Game";
  float delay = 1.0f;  // seconds of game time in the loaded scene
  bool skin = true;
  std::string menu;
  bool skinsAvailable = false;

  void OnFirstFrame() override;
  void OnUpdate() override;

  static void Describe(engine::TypeBuilder<UnlockPreview>& type);

 private:
  bool requested_ = false;
  float waited_ = 0.0f;
};
