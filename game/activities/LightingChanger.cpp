/*
 * Copies a stage's lighting values into the render settings of the scene its object belongs to.
 * ApplySettings handles sky, ambient light, fog and sun in turn, each group independent of the
 * others. Nothing is remembered of the earlier scene values, so applying cannot be undone from
 * here.
 */
#include "game/activities/LightingChanger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/serial/TypeBuilder.h"

void LightingChanger::ApplySettings() {
  // Held by reference, so the assignments below change the scene directly.
  engine::RenderSettings& scene = engine::RenderSettings::InScene(*gameObject()->scene());
  // With the switch on, an empty skyboxMaterial is copied too and replaces the scene's sky.
  if (useSkyboxSettings) scene.skybox = skyboxMaterial;
  if (useEnvironmentSettings) {
    scene.ambientMode = ambientMode;
    // Only the colours the mode uses are copied: Trilight writes three and leaves ambientLight
    // alone, Flat writes ambientLight alone, and another mode changes just the mode.
    if (ambientMode == engine::AmbientMode::Trilight) {
      scene.ambientSkyColor = ambientSkyColor;
      scene.ambientEquatorColor = ambientEquatorColor;
      scene.ambientGroundColor = ambientGroundColor;
    } else if (ambientMode == engine::AmbientMode::Flat) {
      scene.ambientLight = ambientLightColor;
    }
  }
  // Written outside any switch, so a stage without fog clears what an earlier one turned on.
  scene.fog = useFog;
  if (useFog) {
    scene.fogMode = fogMode;
    scene.fogColor = fogColor;
    // The distances only mean something to linear fog, the density only to the other modes.
    if (fogMode == engine::FogMode::Linear) {
      scene.fogStartDistance = fogStartDistance;
      scene.fogEndDistance = fogEndDistance;
    } else {
      scene.fogDensity = fogDensity;
    }
  }
  if (useLightSettings) {
    // The sun colour goes to the light component, not the render settings. Without a light only
    // this step is skipped.
    if (directionalLight) {
      directionalLight->color = directionalLightColor;
    } else {
      engine::Log::Warning("LightingChanger: useLightSettings is on but no directionalLight is set",
                           this);
    }
  }
}

void LightingChanger::Describe(engine::TypeBuilder<LightingChanger>& type) {
  type.Field("useSkyboxSettings", &LightingChanger::useSkyboxSettings);
  type.Field("skyboxMaterial", &LightingChanger::skyboxMaterial);
  type.Field("useEnvironmentSettings", &LightingChanger::useEnvironmentSettings);
  type.Field("ambientLightColor", &LightingChanger::ambientLightColor);
  type.Field("ambientSkyColor", &LightingChanger::ambientSkyColor);
  type.Field("ambientEquatorColor", &LightingChanger::ambientEquatorColor);
  type.Field("ambientGroundColor", &LightingChanger::ambientGroundColor);
  type.Field("ambientMode", &LightingChanger::ambientMode);
  type.Field("useFog", &LightingChanger::useFog);
  type.Field("fogColor", &LightingChanger::fogColor);
  type.Field("fogStartDistance", &LightingChanger::fogStartDistance);
  type.Field("fogEndDistance", &LightingChanger::fogEndDistance);
  type.Field("fogMode", &LightingChanger::fogMode);
  type.Field("fogDensity", &LightingChanger::fogDensity);
  type.Field("useLightSettings", &LightingChanger::useLightSettings);
  type.Field("directionalLight", &LightingChanger::directionalLight);
  type.Field("directionalLightColor", &LightingChanger::directionalLightColor);
}
