#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace stagetool {

// How an environment lights and dresses a stage beyond what its EnvironmentConfig asset holds:
// the stage's own sun and ambient light, its fog mode, and what stands round the ice.
struct Look {
  glm::vec4 sunColor{1.0f};
  glm::vec3 sunEuler{45.0f, -30.0f, 0.0f};
  float sunIntensity = 1.0f;
  glm::vec4 ambientSky{0.6f, 0.65f, 0.75f, 1.0f};
  glm::vec4 ambientEquator{0.5f, 0.5f, 0.55f, 1.0f};
  glm::vec4 ambientGround{0.35f, 0.33f, 0.32f, 1.0f};
  int fogMode = 1;  // 1 linear, 2 exponential, 3 exponential squared
  float fogDensity = 0.01f;
  // The environment asset's fog colour, copied so the stage reads right before it applies.
  glm::vec4 fogColor{0.8f, 0.85f, 0.9f, 1.0f};
  float fogStart = 60.0f;
  float fogEnd = 300.0f;
  // The ice's material: its colour sets much of a stage's mood.
  std::string ice = "Levels/Materials/Track Ice";
  // The snow beside the ice and round the arena.
  std::string snow = "Levels/Materials/Snowbank";
  // Scenery counts per 100 units of track (or round the rink).
  float mountains = 0.0f;
  float hills = 0.0f;
  float pines = 0.0f;
  float houses = 0.0f;
  float towers = 0.0f;
  bool floodlights = false;
  bool snowfall = false;
  bool lake = false;
};

// Looks.json beside the descriptions: one entry per environment name, each completed from the
// environment asset of that name under Resources/Environments.
std::map<std::string, Look> ReadLooks(const std::filesystem::path& looksFile,
                                      const std::filesystem::path& resourcesDir);

}  // namespace stagetool
