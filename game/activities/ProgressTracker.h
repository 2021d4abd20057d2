#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Template;
template <typename T>
class TypeBuilder;
}  // namespace engine
class LevelSelectionConfig;

// The row of up to ten icons for the current block of ten levels, built once from the stored
// level count when the scene starts.
class ProgressTracker : public engine::Component {
 public:
  static constexpr int kBlock = 10;

  // Its root carries a ProgressIcon.
  engine::Ref<engine::Template> progressIconTemplate;

  void OnCreate() override;
  void OnFirstFrame() override { UpdateTrackingProgress(); }
  void UpdateTrackingProgress();

  static void Describe(engine::TypeBuilder<ProgressTracker>& type);

 private:
  engine::Ref<LevelSelectionConfig> levelSelectionConfig;
};
