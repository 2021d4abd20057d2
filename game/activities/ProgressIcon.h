#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/activities/LevelDatabase.h"

namespace engine {
template <typename T>
class TypeBuilder;
}
namespace engine::ui {
class Image;
class Sprite;
}  // namespace engine::ui

// One level of the progress row: a track or rink symbol, done, current or coming.
class ProgressIcon : public engine::Component {
 public:
  static constexpr int kComing = 0;
  static constexpr int kCurrent = 1;
  static constexpr int kDone = 2;
  // Accepted, and changes nothing.
  static constexpr int kUnchanged = 3;

  engine::Ref<engine::ui::Sprite> sprCurrentStageTrack;
  engine::Ref<engine::ui::Sprite> sprNextStageTrack;
  engine::Ref<engine::ui::Sprite> sprDoneStageTrack;
  engine::Ref<engine::ui::Sprite> sprCurrentStageRink;
  engine::Ref<engine::ui::Sprite> sprNextStageRink;
  engine::Ref<engine::ui::Sprite> sprDoneStageRink;

  // Set before the status, which reads it.
  LevelDatabase::LevelType StageType() const { return stageType; }
  void SetStageType(LevelDatabase::LevelType type) { stageType = type; }
  int StageStatus() const { return stageStatus; }
  // Clamped to 0..3; an unknown stage type throws std::out_of_range.
  void SetStageStatus(int status);

  void OnCreate() override;

  static void Describe(engine::TypeBuilder<ProgressIcon>& type);

 private:
  engine::Ref<engine::ui::Image> image;
  int stageStatus = 0;
  LevelDatabase::LevelType stageType = LevelDatabase::LevelType::None;
};
