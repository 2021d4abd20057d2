#pragma once

#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace engine::ui {
class Text;
}

// The boot screen that waits for the services: it counts frames until every enabled kit is up,
// then waits a moment and loads the game. If the services never come up it stays on the
// counter, and says in the log which kits it is still waiting for.
class SplashScreenLoading : public engine::Component {
 public:
  static constexpr std::string_view kSceneName = "Game";
  static constexpr std::string_view kInitializedText =
      "SDKS initialized, waiting for loading scene";
  static constexpr std::string_view kLoadingText = "Loading scene";
  static constexpr float kWaitSeconds = 5.0f;
  // Real seconds on the counter before the log names the kits still starting.
  static constexpr double kReportAfterSeconds = 5.0;

  bool run = true;
  engine::Ref<engine::ui::Text> text;

  static void Describe(engine::TypeBuilder<SplashScreenLoading>& type);

  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void OnSDKsInitialized();
  engine::Routine LoadGame();

  double waitingSince_ = 0.0;
  bool reported_ = false;
  bool loading_ = false;
};
