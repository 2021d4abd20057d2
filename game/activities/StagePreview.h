#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/activities/LevelDatabase.h"

namespace engine {
class GameObject;
class Material;
class Registry;
template <typename T>
class TypeBuilder;
}  // namespace engine

class Stage;

// A designer's look at one stage: spawns a stage of a level database in its environment and
// flies the camera it sits on along the stage, from the spawn point to the finish and over the
// landing pads on a track, round the path on a rink. Nothing of the game runs; the stage's own
// first frame dresses it.
class StagePreview : public engine::Component {
 public:
  engine::Ref<LevelDatabase> levelDatabase;
  int stageIndex = 0;
  float speed = 16.0f;                   // units a second along the route
  glm::vec3 offset{0.0f, 6.0f, -11.0f};  // from the followed point, in the route's own frame
  float lookAhead = 16.0f;               // units along the route the camera looks at
  float startDistance = 0.0f;            // where along the route the flight begins
  // Draws each obstacle's start zone, an invisible trigger in play, as a translucent box.
  bool showZones = false;

  // A stage named on the command line, "Levels/TrackLevels:3": the database's Resources path
  // and an index into its stages.
  struct Request {
    std::string database;
    int index = 0;
    bool showZones = false;
  };
  // Parses and checks a request against the content; nothing and one error line when it does not
  // name a stage.
  static std::optional<Request> Resolve(std::string_view text, std::string& error);
  // Replaces the scene's own choice for every preview created from now on.
  static void SetRequest(std::optional<Request> request);

  StagePreview();
  ~StagePreview() override;

  // Takes the request in force when the preview is made; spawns the stage on its first frame.
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnLateUpdate() override;

  Stage* SpawnedStage() const { return stage_.Get(); }
  const std::vector<glm::vec3>& Route() const { return route_; }
  bool RouteIsLoop() const { return loop_; }
  // Where the camera is at this distance along the route, and the point it looks at.
  glm::vec3 CameraPosition(float distance) const;
  glm::vec3 LookTarget(float distance) const;

  static void Describe(engine::TypeBuilder<StagePreview>& type);

 private:
  glm::vec3 PointAt(float distance) const;
  void ShowZones(engine::GameObject& stage);
  float Length() const;

  engine::Ref<Stage> stage_;
  std::unique_ptr<engine::Material> zoneMaterial_;  // shared by the drawn zones
  std::vector<glm::vec3> route_;
  std::vector<float> lengths_;  // from the start to each route point
  bool loop_ = false;
  float travelled_ = 0.0f;
};

void RegisterStagePreviewTypes(engine::Registry& registry);
