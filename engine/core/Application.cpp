#include "engine/core/Application.h"

namespace engine {
namespace {
bool g_quitRequested = false;
}

void Application::Quit() {
  g_quitRequested = true;
}
bool Application::IsQuitRequested() {
  return g_quitRequested;
}
void Application::ClearQuitRequest() {
  g_quitRequested = false;
}

}  // namespace engine
