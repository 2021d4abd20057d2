/*
 * Swings a needle with game time and tracks the multiplier of the section it is in. Each update
 * while running turns the time into an angle, shows it, then tests the sections in order. Stopping
 * only freezes the last result.
 */
#include "game/util/TimingMiniGame.h"

#include <cmath>
#include <glm/glm.hpp>

#include "engine/core/Time.h"
#include "engine/serial/TypeBuilder.h"

namespace QuillLibrary {

void TimingMiniGame::SectionData::Describe(engine::TypeBuilder<SectionData>& type) {
  type.Field("weight", &SectionData::weight);
  type.Field("multiplier", &SectionData::multiplier);
}

void TimingMiniGame::Describe(engine::TypeBuilder<TimingMiniGame>& type) {
  type.Field("sections", &TimingMiniGame::sections);
  type.Field("needle", &TimingMiniGame::needle);
  type.Field("rotationAngle", &TimingMiniGame::rotationAngle);
  type.Field(
      "moveSpeed", [](const TimingMiniGame& game) { return game.moveSpeed.Keys(); },
      [](TimingMiniGame& game, const std::vector<engine::LinearCurve::Key>& keys) {
        game.moveSpeed.SetKeys(keys);
      });
}

void TimingMiniGame::OnFirstFrame() {
  // Half the swing, fixed at the first frame: 90 gives 45, so the needle moves between -45 and 45.
  correctAngle = rotationAngle / 2.0f;
}

float TimingMiniGame::StopGame() {
  run = false;
  return currentMult;
}

void TimingMiniGame::OnUpdate() {
  if (!run) return;
  // There and back once every two seconds.
  const double phase = std::fmod(engine::Time::GameTime(), 2.0);
  // A triangle wave: phase 0.5 gives 0.5, 1 gives 1, and 1.5 gives 0.5 again on the way back.
  const float t = static_cast<float>(1.0 - std::abs(phase - 1.0));
  const float angle = glm::mix(-correctAngle, correctAngle, moveSpeed.Evaluate(t));
  if (engine::Transform* shown = needle.Get()) {
    glm::vec3 euler = shown->localEulerAngles();
    euler.z = angle;
    shown->SetLocalEulerAngles(euler);
  }
  for (const SectionData& section : sections) {
    // With a half swing of 45, a weight of 0.2 puts the edge at 36, matching angles above 36 or
    // below -36. Narrow sections must precede wider ones, which would otherwise match first.
    const float edge = correctAngle * (1.0f - section.weight);
    if (angle > edge || angle < -edge) {
      if (section.multiplier != currentMult) {
        currentMult = section.multiplier;
        OnValueChanged.Invoke(this, "value listener", currentMult);
      }
      return;
    }
  }
}

}  // namespace QuillLibrary
