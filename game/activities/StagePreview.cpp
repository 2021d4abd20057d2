/*
 * Shows one stage of a level database and flies a camera along it. A request checked by Resolve
 * and stored by SetRequest overrides a new preview's own choice in OnCreate. The first frame
 * spawns the stage and turns its markers into a polyline with running lengths. Each late update
 * then advances a distance along that line, and PointAt turns distances into the points from which
 * the camera's position and aim are built.
 */
#include "game/activities/StagePreview.h"

#include <charconv>
#include <cmath>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/serial/DocumentFile.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/tween/CatmullRomPath.h"
#include "game/activities/Obstacle.h"
#include "game/activities/Stage.h"

namespace {

// The preview samples a rink's path as finely as the skaters' path tween does.
constexpr int kPathResolution = 20;
// Samples for each control point of a looped route: 5 points give 60 samples, plus one that closes
// the loop.
constexpr int kRouteSamples = 12;
constexpr float kLoopDistance = 1.5f;

// A function-local static, shared by all previews. OnCreate reads it without clearing it, so a
// request stays in force until SetRequest replaces it.
std::optional<StagePreview::Request>& PendingRequest() {
  static std::optional<StagePreview::Request> request;
  return request;
}

}  // namespace

// Checks from cheap to costly: the text's form, the file, its declared type, the load, and last
// the index against the stage count. Each failure sets error and returns nothing. On success
// showZones is still false, as the text has no part for it.
std::optional<StagePreview::Request> StagePreview::Resolve(std::string_view text,
                                                           std::string& error) {
  // The last colon splits the text, so a database path may itself contain colons.
  const size_t colon = text.rfind(':');
  int index = -1;
  if (colon == std::string_view::npos || colon == 0) {
    error = "--stage: expected DATABASE:INDEX such as Levels/TrackLevels:3, got \"" +
            std::string(text) + "\"";
    return std::nullopt;
  }
  const std::string_view number = text.substr(colon + 1);
  // from_chars stops at the first character that is not a digit, so "3x" parses as 3 and is
  // refused only because the end was not reached. It does accept a minus sign, hence the separate
  // test for negative values.
  const auto [end, problem] = std::from_chars(number.data(), number.data() + number.size(), index);
  if (number.empty() || problem != std::errc() || end != number.data() + number.size() ||
      index < 0) {
    error = "--stage: the stage index \"" + std::string(number) +
            "\" is not a whole number of 0 or more";
    return std::nullopt;
  }
  Request request{std::string(text.substr(0, colon)), index};
  // Looked for first, so that a misspelt name is this one line rather than a loader's error.
  if (!std::filesystem::exists(engine::Resources::FileOf(request.database))) {
    error = "--stage: there is no level database \"" + request.database + "\" (looked for " +
            engine::Resources::FileOf(request.database).generic_string() + ")";
    return std::nullopt;
  }
  // The type is read from the raw document first, so that a file of another kind gets this message
  // and is never loaded as a database.
  const engine::ParsedDocument document =
      engine::DocumentFile::Read(engine::Resources::FileOf(request.database));
  if (!document.Ok() || !document.json.is_object() ||
      document.json.value("type", std::string()) != "LevelDatabase") {
    error = "--stage: \"" + request.database + "\" is not a level database";
    return std::nullopt;
  }
  const engine::Ref<LevelDatabase> database =
      engine::Resources::Load<LevelDatabase>(request.database);
  if (!database) {
    error = "--stage: the level database \"" + request.database + "\" does not load";
    return std::nullopt;
  }
  const size_t count = database->DynamicStages().size();
  if (static_cast<size_t>(index) >= count) {
    error = "--stage: " + request.database + " has " + std::to_string(count) + " stages (0 to " +
            std::to_string(static_cast<int>(count) - 1) + "); " + std::to_string(index) +
            " is past the end";
    return std::nullopt;
  }
  return request;
}

StagePreview::StagePreview() = default;
StagePreview::~StagePreview() = default;

void StagePreview::SetRequest(std::optional<Request> request) {
  PendingRequest() = std::move(request);
}

void StagePreview::OnCreate() {
  if (const std::optional<Request>& request = PendingRequest()) {
    levelDatabase = engine::Resources::Load<LevelDatabase>(request->database);
    stageIndex = request->index;
    // A request can switch the zones on but not off: a scene that already shows them keeps them.
    showZones = showZones || request->showZones;
  }
}

void StagePreview::OnFirstFrame() {
  if (!levelDatabase) {
    engine::Log::Error("StagePreview has no level database", this);
    return;
  }
  LevelDatabase::StageList& stages = levelDatabase->DynamicStages();
  if (stageIndex < 0 || static_cast<size_t>(stageIndex) >= stages.size()) {
    engine::Log::Error("StagePreview: no stage " + std::to_string(stageIndex) + " in " +
                           engine::Resources::PathOf(levelDatabase.Get()),
                       this);
    return;
  }
  Stage* source = stages[static_cast<size_t>(stageIndex)].Load();
  if (source == nullptr) return;  // the loader said why
  engine::GameObject* spawned = engine::Instantiate(*source->gameObject());
  if (spawned == nullptr) return;
  stage_.Reset(spawned->GetComponent<Stage>());
  if (showZones) ShowZones(*spawned);

  // The route: round a rink's path, or down a track from the spawn point past the last pad.
  const Stage& stage = *stage_;
  std::vector<glm::vec3> points;
  if (stage.PlayerSpawn()) points.push_back(stage.PlayerSpawn()->position());
  for (const engine::Ref<engine::Transform>& point : stage.TweenPositions()) {
    if (point) points.push_back(point->position());
  }
  // Three or more points make a loop, and the spawn point counts as one. A spawn with two path
  // points is flown as a closed round; a spawn with one path point is flown as a track.
  loop_ = points.size() > 2;
  if (loop_) {
    const engine::tween::CatmullRomPath path(points, kPathResolution);
    const int samples = static_cast<int>(points.size()) * kRouteSamples;
    for (int i = 0; i < samples; ++i) {
      // The samples are evenly spaced by distance, not by control point. The last falls one step
      // short of the full length, and the copy of the first point added after the loop closes the
      // gap.
      route_.push_back(path.PointAtDistance(path.Length() * static_cast<float>(i) / samples));
    }
    route_.push_back(route_.front());
  } else {
    if (stage.FinishLine()) points.push_back(stage.FinishLine()->position());
    // Only the last end point is used, so the flight passes over the pads in one straight leg.
    if (!stage.EndPoints().empty() && stage.EndPoints().back()) {
      points.push_back(stage.EndPoints().back()->position());
    }
    route_ = points;
  }
  if (route_.size() < 2) route_ = {glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)};
  travelled_ = startDistance;
  // lengths_ runs parallel to route_: entry i is the distance from the start to point i. Legs of
  // 10 and 15 units give 0, 10, 25.
  lengths_.assign(1, 0.0f);
  for (size_t i = 1; i < route_.size(); ++i) {
    lengths_.push_back(lengths_.back() + glm::length(route_[i] - route_[i - 1]));
  }
}

void StagePreview::ShowZones(engine::GameObject& stage) {
  if (!zoneMaterial_) {
    // Unlit and see-through, in a colour no stage uses, so the box reads as a marking over the
    // ice and the obstacle behind it stays in view.
    zoneMaterial_ = std::make_unique<engine::Material>("Start Zone", engine::ShaderKind::Unlit);
    zoneMaterial_->renderMode = engine::RenderMode::Transparent;
    zoneMaterial_->doubleSided = true;
    zoneMaterial_->SetColor(glm::vec4(1.0f, 0.15f, 0.75f, 0.4f));
  }
  for (Obstacle* obstacle : stage.GetComponentsInChildren<Obstacle>(true)) {
    // The cast also gives null for an unset zone, so obstacles without a box as their start zone
    // are passed over.
    const auto* zone =
        dynamic_cast<const engine::BoxCollider*>(obstacle->playerObstacleStart.Get());
    if (zone == nullptr) continue;
    // A child of the zone's own object, so it stands, turns and moves with the trigger.
    engine::GameObject* shown =
        stage.scene()->CreateGameObject("Start Zone Shown", zone->gameObject());
    if (shown == nullptr) continue;
    // The box's centre and size become the child's local position and scale, so the zone object's
    // own scale applies to the drawing too.
    shown->transform()->SetLocalPosition(zone->center);
    shown->transform()->SetLocalScale(zone->size);
    engine::PrimitiveDescription box;
    box.shape = engine::PrimitiveShape::Box;
    shown->AddComponent<engine::MeshRenderer>(box,
                                              engine::Ref<engine::Material>(zoneMaterial_.get()));
  }
}

float StagePreview::Length() const {
  return lengths_.empty() ? 0.0f : lengths_.back();
}

glm::vec3 StagePreview::PointAt(float distance) const {
  if (route_.empty()) return glm::vec3(0.0f);
  const float length = Length();
  // With all points in one place the length is 0, and fmod by 0 would give NaN.
  if (length <= 0.0f) return route_.front();
  // fmod keeps the sign of its input, so the length is added and the remainder taken again: on a
  // loop of 50 units, -5 becomes 45 and 120 becomes 20. A track stops at its ends instead.
  distance = loop_ ? std::fmod(std::fmod(distance, length) + length, length)
                   : std::clamp(distance, 0.0f, length);
  size_t i = 1;
  // Finds the leg that contains the distance and never runs past the last one. With lengths 0, 10,
  // 25 and a distance of 12, i ends at 2 and t is 2/15.
  while (i + 1 < route_.size() && lengths_[i] < distance)
    ++i;
  const float span = lengths_[i] - lengths_[i - 1];
  // Two markers in the same place make a leg of length 0, which would otherwise divide by zero.
  const float t = span > 0.0f ? (distance - lengths_[i - 1]) / span : 0.0f;
  return glm::mix(route_[i - 1], route_[i], t);
}

glm::vec3 StagePreview::LookTarget(float distance) const {
  return PointAt(distance + lookAhead) + glm::vec3(0.0f, 1.0f, 0.0f);
}

glm::vec3 StagePreview::CameraPosition(float distance) const {
  const glm::vec3 here = PointAt(distance);
  // The heading is taken across four units of route, which softens the corners between legs. At a
  // track's ends PointAt clamps one side, and the shorter difference still points forward.
  glm::vec3 forward = PointAt(distance + 2.0f) - PointAt(distance - 2.0f);
  forward.y = 0.0f;
  // Without a level heading, as on a vertical leg, normalizing would divide by zero, so the camera
  // faces +Z.
  forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
  // Round a rink the camera stands further back, to take in the arena as well as the path.
  const glm::vec3 from = loop_ ? offset * kLoopDistance : offset;
  // Sideways and depth follow the route's heading, while height is along the world's up. The
  // default offset puts the camera 6 above and 11 behind the point, or 9 and 16.5 on a loop.
  return here + right * from.x + glm::vec3(0.0f, from.y, 0.0f) + forward * from.z;
}

void StagePreview::OnLateUpdate() {
  // The camera stays where it is until a stage has been spawned, and for good if none could be.
  if (!stage_) return;
  // On a loop this value keeps growing and PointAt wraps it. On a track it runs lookAhead past the
  // end: with 200 units of route and a lookAhead of 16, the flight restarts beyond 216.
  travelled_ += speed * engine::Time::DeltaTime();
  // A track's flight starts over once it is past the pads.
  if (!loop_ && travelled_ > Length() + lookAhead) travelled_ = startDistance;
  transform()->SetPosition(CameraPosition(travelled_));
  // Aimed after the move, since the direction depends on where the camera now stands.
  transform()->LookAt(LookTarget(travelled_));
}

// Only the settings are described; the spawned stage, the route and its lengths are built again on
// the first frame.
void StagePreview::Describe(engine::TypeBuilder<StagePreview>& type) {
  type.Field("levelDatabase", &StagePreview::levelDatabase);
  type.Field("stageIndex", &StagePreview::stageIndex);
  type.Field("speed", &StagePreview::speed);
  type.Field("offset", &StagePreview::offset);
  type.Field("lookAhead", &StagePreview::lookAhead);
  type.Field("startDistance", &StagePreview::startDistance);
  type.Field("showZones", &StagePreview::showZones);
}

void RegisterStagePreviewTypes(engine::Registry& registry) {
  registry.RegisterComponent<StagePreview>("StagePreview");
}
