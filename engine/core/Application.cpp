/*
 * Keeps the quit request, target frame rate and interruption count as process-wide state,
 * independent of any engine's lifetime. A quit request therefore stays set until ClearQuitRequest,
 * and the interruption count only goes up.
 */
#include "engine/core/Application.h"

namespace engine {
namespace {
bool g_quitRequested = false;
int g_targetFrameRate = -1;
int g_interruptions = 0;
}  // namespace

void Application::Quit() {
  g_quitRequested = true;
}
bool Application::IsQuitRequested() {
  return g_quitRequested;
}
void Application::ClearQuitRequest() {
  g_quitRequested = false;
}
int Application::TargetFrameRate() {
  return g_targetFrameRate;
}
void Application::SetTargetFrameRate(int framesPerSecond) {
  g_targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1;
}
int Application::Interruptions() {
  return g_interruptions;
}
void Application::NoteInterruption() {
  ++g_interruptions;
}

}  // namespace engine
