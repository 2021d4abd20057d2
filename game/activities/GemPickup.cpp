/*
 * Carries a gem from its first frame to its pickup. The first frame records each look's authored
 * scale and the tallest height, and subscribes to the level start, whose draw sets both the
 * visible look and `value`. After that, the late update rescales the recorded looks by camera
 * depth, and the trigger handler pays out whatever `value` holds at that moment before destroying
 * the object.
 */
#include "game/activities/GemPickup.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/TypeBuilder.h"
#include "game/activities/StageTags.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/GameEvents.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/UpgradeConfig.h"

float GemPickup::ScreenCapScale(float height, float distance, float fovDegrees, float share) {
  if (height <= 0.0f || distance <= 0.0f || share <= 0.0f) return 1.0f;
  // The height of the view at this depth. With a 60 degree field of view at distance 10 it is
  // about 11.55, so a look 2 tall fills 0.173 of it, and a share of 0.12 gives a factor of about
  // 0.69.
  const float seen = 2.0f * distance * std::tan(glm::radians(fovDegrees) * 0.5f);
  const float filled = height / seen;
  return filled > share ? share / filled : 1.0f;
}

void GemPickup::OnFirstFrame() {
  for (const engine::Ref<engine::GameObject>& model :
       {modelPurpleGem, modelBlueGem, modelGoldGem}) {
    if (!model) continue;
    looks_.push_back({model, model->transform()->localScale()});
    // Extents are half sizes, hence the doubling. One height serves all looks, so they shrink by
    // the same factor.
    for (const engine::Renderer* renderer : model->GetComponentsInChildren<engine::Renderer>(true))
      height_ = std::max(height_, 2.0f * renderer->WorldBounds().extents.y);
  }
  // A stage shown on its own (a preview) has no bus and no level to start.
  if (!GameEvents::IsInitialized()) return;
  // Not tied to the pickup's life: the bus of the next level ends it, and a taken gem hears
  // nothing more.
  const engine::Ref<GemPickup> self(this);
  GameEvents::Receive<GameEvents::ActivityStart>().Subscribe(
      [self](const GameEvents::ActivityStart&) {
        if (self) self->SelectRandonGem();
      });
}

GemPickup::GemKind GemPickup::DrawGem(float roll, int upgradeLevel, float goldGemPct,
                                      float blueGemPct) {
  // At level 1 both thresholds are 0, so a roll above 0 is purple. At level 3 with percentages
  // 0.05 and 0.15 they are 10 and 30: a roll of 8 is gold, 25 blue and 60 purple.
  const auto levelsAbove = static_cast<float>(upgradeLevel - 1);
  const float gold = goldGemPct * levelsAbove * 100.0f;
  const float blue = blueGemPct * levelsAbove * 100.0f;
  // Gold is tested first, since a higher blue threshold would otherwise claim gold's rolls too.
  if (roll <= gold) return GemKind::Gold;
  if (roll <= blue) return GemKind::Blue;
  return GemKind::Purple;
}

void GemPickup::SelectRandonGem() {
  const UpgradeConfig& upgrades = ConfigLibrary::RequireConfig<UpgradeConfig>("GemPickup");
  const int level = GameSystem::PrefsManager::GetUpgradeLevel(UpgradeConfig::UpgradeType::GemValue);
  const float roll = engine::Random::Range(0.0f, 100.0f);
  TakeGem(DrawGem(roll, level, upgrades.GoldGemPct(), upgrades.BlueGemPct()));
}

void GemPickup::TakeGem(GemKind kind) {
  switch (kind) {
    case GemKind::Gold:
      ShowLook(modelGoldGem);
      value = goldGemValue;
      break;
    case GemKind::Blue:
      ShowLook(modelBlueGem);
      value = blueGemValue;
      break;
    // No look is switched here, so purple relies on its model already showing.
    case GemKind::Purple:
      value = purpleGemValue;
      break;
  }
}

void GemPickup::ShowLook(const engine::Ref<engine::GameObject>& look) {
  // Without a model of the drawn kind the purple one stays, rather than leaving no gem at all.
  if (!look) return;
  if (modelPurpleGem) modelPurpleGem->SetActive(false);
  look->SetActive(true);
}

void GemPickup::OnLateUpdate() {
  const engine::Camera* camera = engine::Camera::Main();
  if (camera == nullptr || height_ <= 0.0f) return;
  const engine::Transform& eye = *camera->transform();
  // Depth along the view direction, not straight-line distance; behind the camera it is negative
  // and the factor becomes 1.
  const float distance = glm::dot(transform()->position() - eye.position(), eye.Forward());
  const float shrink = ScreenCapScale(height_, distance, camera->FieldOfView(), kMaxScreenShare);
  if (shrink == shrunk_) return;
  shrunk_ = shrink;
  for (const Look& look : looks_) {
    // Scaled from the recorded size, because multiplying the current scale would compound from
    // frame to frame.
    if (look.model) look.model->transform()->SetLocalScale(look.scale * shrink);
  }
}

void GemPickup::OnTriggerEnter(engine::Collider& other) {
  // Two player colliders in one step must not pay twice; the object goes at the frame's end.
  if (taken_ || !other.CompareTag(StageTags::Player)) return;
  taken_ = true;
  GameEvents::Publish(GameEvents::AddToWallet{value});
  GameEvents::Publish(GameEvents::GemPickedUp{value});
  if (pickupEffectTemplate) {
    // The quaternion takes w first, so this is no rotation.
    engine::Instantiate(*pickupEffectTemplate, transform()->position(), glm::quat(1, 0, 0, 0));
  }
  engine::Destroy(gameObject());
}

void GemPickup::Describe(engine::TypeBuilder<GemPickup>& type) {
  type.Field("pickupEffectTemplate", &GemPickup::pickupEffectTemplate);
  type.Field("modelPurpleGem", &GemPickup::modelPurpleGem);
  type.Field("modelBlueGem", &GemPickup::modelBlueGem);
  type.Field("modelGoldGem", &GemPickup::modelGoldGem);
  type.Field("purpleGemValue", &GemPickup::purpleGemValue);
  type.Field("blueGemValue", &GemPickup::blueGemValue);
  type.Field("goldGemValue", &GemPickup::goldGemValue);
  // The authored value stands until a draw replaces it.
  type.Field("value", &GemPickup::value);
}
