/*
 * Turns a level's type and status into the sprite of the image on the same object. OnCreate finds
 * that image, and SetStageStatus then picks one of six sprites, using the type set beforehand.
 */
#include "game/activities/ProgressIcon.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

void ProgressIcon::Describe(engine::TypeBuilder<ProgressIcon>& type) {
  type.Field("sprCurrentStageTrack", &ProgressIcon::sprCurrentStageTrack);
  type.Field("sprNextStageTrack", &ProgressIcon::sprNextStageTrack);
  type.Field("sprDoneStageTrack", &ProgressIcon::sprDoneStageTrack);
  type.Field("sprCurrentStageRink", &ProgressIcon::sprCurrentStageRink);
  type.Field("sprNextStageRink", &ProgressIcon::sprNextStageRink);
  type.Field("sprDoneStageRink", &ProgressIcon::sprDoneStageRink);
}

void ProgressIcon::OnCreate() {
  image.Reset(GetComponent<engine::ui::Image>());
}

void ProgressIcon::SetStageStatus(int status) {
  // 7 becomes 3 and -1 becomes 0. The value is stored even when no sprite is chosen below.
  stageStatus = std::clamp(status, kComing, kUnchanged);
  // The tint returns to opaque white for every status, kUnchanged included.
  if (image) image->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
  if (stageStatus == kUnchanged) return;
  const engine::Ref<engine::ui::Sprite>* chosen = nullptr;
  switch (stageType) {
    // No type means no symbol to choose, so the image keeps the sprite it has.
    case LevelDatabase::LevelType::None:
      return;
    case LevelDatabase::LevelType::Track:
      chosen = stageStatus == kDone      ? &sprDoneStageTrack
               : stageStatus == kCurrent ? &sprCurrentStageTrack
                                         : &sprNextStageTrack;
      break;
    case LevelDatabase::LevelType::Rink:
      chosen = stageStatus == kDone      ? &sprDoneStageRink
               : stageStatus == kCurrent ? &sprCurrentStageRink
                                         : &sprNextStageRink;
      break;
    default:
      throw std::out_of_range("ProgressIcon: stage type " +
                              std::to_string(static_cast<int>(stageType)) +
                              " is neither track nor rink");
  }
  // A sprite has been chosen by now, since the other cases return or throw. Without an image only
  // the status is kept.
  if (image) image->sprite = *chosen;
}
