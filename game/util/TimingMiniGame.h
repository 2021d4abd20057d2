#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Gradient.h"
#include "engine/ui/UiEvent.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

namespace QuillLibrary {

// A gauge whose needle swings from side to side; stopping it takes the multiplier of the
// section under the needle. Sections are bands measured in from both ends of the swing.
class TimingMiniGame : public engine::Component {
 public:
  struct SectionData {
    // The share of the half swing, from its end inwards, that this section covers.
    float weight = 0.0f;
    float multiplier = 1.0f;

    static void Describe(engine::TypeBuilder<SectionData>& type);
  };

  std::vector<SectionData> sections;  // the first that matches wins
  engine::Ref<engine::Transform> needle;
  float rotationAngle = 90.0f;  // degrees from one end of the swing to the other
  // The needle's place along the swing for the ping-pong time in [0, 1].
  engine::LinearCurve moveSpeed{{{0.0f, 0.0f}, {1.0f, 1.0f}}};
  // Hears each new multiplier. Bound by code: documents cannot name callbacks.
  engine::ui::UiEvent<float> OnValueChanged;

  static void Describe(engine::TypeBuilder<TimingMiniGame>& type);

  void OnFirstFrame() override;
  void OnUpdate() override;

  void StartGame() { run = true; }
  // The multiplier under the needle, -1 before any was.
  float StopGame();
  float CurrentMult() const { return currentMult; }

 private:
  bool run = false;
  float correctAngle = 0.0f;
  float currentMult = -1.0f;
};

}  // namespace QuillLibrary
