/*
 * Passes the link to the engine's opener when the button is pressed.
 */
#include "game/ui/screens/MediaButton.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Links.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"

void MediaButton::Describe(engine::TypeBuilder<MediaButton>& type) {
  type.Field("link", &MediaButton::link);
}

bool MediaButton::MediaLink(std::string_view uri) {
  return engine::OpenLink(uri);
}

void MediaButton::OnFirstFrame() {
  if (auto* button = GetComponent<engine::ui::Button>()) {
    // The link is read at each press, so a later change counts; the result is dropped.
    button->onClick.AddListener([this] { MediaLink(link); });
  }
}
