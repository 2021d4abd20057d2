/*
 * Shows a running frame count until SDKInitializer reports readiness, then loads the game scene
 * after a pause. OnFirstFrame registers the listener, and OnUpdate keeps the counter going while
 * run is true. OnSDKsInitialized clears run before it starts LoadGame, so the counter cannot
 * overwrite the messages that follow.
 */
#include "game/core/SplashScreenLoading.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Text.h"
#include "game/services/SDKInitializer.h"

void SplashScreenLoading::Describe(engine::TypeBuilder<SplashScreenLoading>& type) {
  type.Field("run", &SplashScreenLoading::run);
  type.Field("text", &SplashScreenLoading::text);
}

void SplashScreenLoading::OnFirstFrame() {
  waitingSince_ = engine::Time::RealTime();
  // The list outlives this screen, so the listener checks that the screen is still there.
  engine::Ref<SplashScreenLoading> self(this);
  // The trailing this marks the listener's owner, by which OnDestroy removes it.
  SDKInitializer::AddOnSDKsInitialized(
      [self] {
        if (self) self->OnSDKsInitialized();
      },
      this);
}

void SplashScreenLoading::OnUpdate() {
  if (!run) return;
  // The label is optional; without one the wait, the warning and the loading go on unchanged.
  if (text) text->text = std::to_string(engine::Time::FrameCount());
  // Measured from the first frame and logged once per screen, however long the wait lasts.
  if (!reported_ && engine::Time::RealTime() - waitingSince_ >= kReportAfterSeconds) {
    reported_ = true;
    std::string waiting;
    if (SDKInitializer* services = SDKInitializer::Instance()) {
      for (const std::string& kit : services->KitsNotReady()) {
        waiting += (waiting.empty() ? "" : ", ") + kit;
      }
    } else {
      waiting = "the services component (there is none)";
    }
    engine::Log::Warning("still waiting for the services to start: " + waiting, this);
  }
}

void SplashScreenLoading::OnDestroy() {
  SDKInitializer::RemoveOnSDKsInitialized(this);
}

void SplashScreenLoading::OnSDKsInitialized() {
  // The services announce readiness again whenever a later check finds them all up; the game
  // is loaded once.
  if (loading_) return;
  loading_ = true;
  run = false;
  if (text) text->text = std::string(kInitializedText);
  StartRoutine(LoadGame());
}

engine::Routine SplashScreenLoading::LoadGame() {
  co_await engine::WaitSeconds(kWaitSeconds);
  if (text) text->text = std::string(kLoadingText);
  engine::SceneManager::LoadScene(std::string(kSceneName));
}
