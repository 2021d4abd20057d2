/*
 * Loads the level databases, stages and environment assets of a content folder through the
 * engine's resource loader and gathers what is wrong with them as lines of text in one Report.
 * CheckContent points the loader at the folder, runs CheckDatabase for tracks and for rinks, then
 * CheckEnvironments and CheckPlayOrder. For a stage that loads, CheckDatabase hands both the built
 * object tree and the raw JSON of its file to a StageChecker: the tree shows what the game would
 * see, and RecordMap leads from an object in it back to a place in the file. A fault is appended
 * and the checks go on where they can, so one run reports many problems.
 */
#include "tools/contentcheck/ContentCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/serial/DocumentFile.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"
#include "game/activities/EnvironmentConfig.h"
#include "game/activities/GemPickup.h"
#include "game/activities/LevelDatabase.h"
#include "game/activities/Obstacle.h"
#include "game/activities/Stage.h"
#include "game/activities/StageTags.h"
#include "game/ui/screens/OBTrigger.h"
#include "tools/contentcheck/Fairness.h"
#include "tools/contentcheck/Measure.h"
#include "tools/contentcheck/PartnerLane.h"

namespace contentcheck {
namespace {

// The fault text in CheckStage spells this number out as 4, so the two change together.
constexpr int kMinTweenPositions = 4;
constexpr std::string_view kUntagged = "Untagged";
// Keys as they stand under "fields" in an environment's JSON. CheckEnvironments takes a key that
// is absent or null as missing.
constexpr const char* kEnvironmentFields[] = {"buildingsColor",   "quadsMaterials",
                                              "skyboxMaterial",   "fogColor",
                                              "fogStartDistance", "fogEndDistance"};

// Goes through unsigned char because std::tolower is undefined for negative values, which a plain
// char can hold for bytes outside ASCII.
std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// Edits from one text to the other, for suggesting the tag a misspelt one meant.
size_t Distance(std::string_view a, std::string_view b) {
  // One row of the edit table is enough: before each pass row[j] is the cost of turning the first
  // i - 1 letters of a into the first j of b. It starts at j, since making j letters out of none
  // takes j insertions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Keeps the cell up and to the left, which the next line overwrites.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The cheapest of dropping a letter of a, adding a letter of b, or replacing one (free when
      // the letters match). Two swapped letters cost 2: "endpiont" against "endpoint" needs two
      // replacements.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// Where each object of a loaded stage came from in its file: its own record, or for objects a
// template instance brought along, the record that placed the instance.
class RecordMap {
 public:
  // The keys are object addresses, so the map is good only while the loaded stage it was built
  // from stays alive.
  RecordMap(const engine::GameObject& root, const engine::Json& record) { Map(root, record, ""); }
  // The root's pointer is the empty string, shown as "/" so that a fault line has something
  // between its colons. An object that is not in the map gives "/" too.
  std::string Of(const engine::GameObject* object) const {
    const auto found = pointers_.find(object);
    return found == pointers_.end() || found->second.empty() ? "/" : found->second;
  }

 private:
  // Walks the object and its record side by side, so that a child listed in the record gets a
  // pointer of its own and the walk goes on within that child's record.
  void Map(const engine::GameObject& object, const engine::Json& record,
           const std::string& pointer) {
    pointers_[&object] = pointer;
    const engine::Transform& transform = *object.transform();
    const engine::Json* children =
        record.is_object() && record.contains("children") ? &record["children"] : nullptr;
    // Stays 0 when the record has no "children" array; then first equals the child count and the
    // loop below never indexes into the record.
    const size_t own = children != nullptr && children->is_array() ? children->size() : 0;
    // An instance's own children come after its template's.
    const size_t first = transform.ChildCount() >= own ? transform.ChildCount() - own : 0;
    // With 5 children and 2 in the record, first is 3: children 0 to 2 came with the template and
    // take this object's pointer, while children 3 and 4 become "/children/0" and "/children/1"
    // below it.
    for (size_t i = 0; i < transform.ChildCount(); ++i) {
      const engine::GameObject& child = *transform.GetChild(i)->gameObject();
      if (i >= first && children != nullptr) {
        Map(child, (*children)[i - first], pointer + "/children/" + std::to_string(i - first));
      } else {
        MapAll(child, pointer);
      }
    }
  }
  // Gives a whole subtree the pointer of the record that placed it, as its objects have no record
  // of their own in this file.
  void MapAll(const engine::GameObject& object, const std::string& pointer) {
    pointers_[&object] = pointer;
    for (size_t i = 0; i < object.transform()->ChildCount(); ++i) {
      MapAll(*object.transform()->GetChild(i)->gameObject(), pointer);
    }
  }

  std::map<const engine::GameObject*, std::string> pointers_;
};

// Goes depth first, an object before its children, starting with the object passed in, and takes
// at most one T from each object.
template <typename T>
void Collect(const engine::GameObject& object, std::vector<const T*>& out) {
  if (const T* found = object.GetComponent<T>()) out.push_back(found);
  for (size_t i = 0; i < object.transform()->ChildCount(); ++i) {
    Collect(*object.transform()->GetChild(i)->gameObject(), out);
  }
}

void CollectObjects(const engine::GameObject& object, std::vector<const engine::GameObject*>& out) {
  out.push_back(&object);
  for (size_t i = 0; i < object.transform()->ChildCount(); ++i) {
    CollectObjects(*object.transform()->GetChild(i)->gameObject(), out);
  }
}

// The object itself counts as well as what hangs below it, so the tag may sit on either.
bool HasTaggedBelow(const engine::GameObject& object, std::string_view tag) {
  if (object.CompareTag(tag)) return true;
  for (size_t i = 0; i < object.transform()->ChildCount(); ++i) {
    if (HasTaggedBelow(*object.transform()->GetChild(i)->gameObject(), tag)) return true;
  }
  return false;
}

// Checks one loaded stage. It keeps references to the document, the object tree and the fault
// list, so the caller must hold these for as long as the checker lives.
class StageChecker {
 public:
  StageChecker(std::string file, const engine::Json& document, const engine::GameObject& root,
               LevelDatabase::LevelType kind, size_t index, std::vector<std::string>& faults)
      : file_(std::move(file)),
        document_(document),
        root_(root),
        records_(root, document),
        kind_(kind),
        index_(index),
        faults_(faults) {}

  void Run() {
    // The other checks read the stage through this component, so a root without one gets this
    // single fault and nothing more.
    const Stage* stage = root_.GetComponent<Stage>();
    if (stage == nullptr) {
      Fault("/components", "the root has no Stage");
      return;
    }
    // CheckFairness passes silently over a missing spawn point or start trigger, so reporting
    // those falls to CheckStage and CheckObstacles.
    CheckStage(*stage);
    CheckObstacles();
    CheckFairness(
        file_, root_, kind_, Skater{},
        [this](const engine::GameObject* object) { return records_.Of(object); }, faults_);
    CheckPartnerLane(
        file_, root_, kind_, PartnerLane{},
        [this](const engine::GameObject* object) { return records_.Of(object); }, faults_);
    CheckTags();
    CheckPickups();
  }

 private:
  void Fault(const std::string& pointer, const std::string& problem) {
    faults_.push_back(file_ + ": " + pointer + ": " + problem);
  }

  // Builds the pointer to a field of the root's Stage component. With Stage second in the list,
  // "finishLine" gives "/components/1/fields/finishLine". When the record lists no Stage, the
  // pointer stops at "/components".
  std::string StageField(const std::string& field) const {
    const engine::Json& components = document_.value("components", engine::Json::array());
    for (size_t i = 0; i < components.size(); ++i) {
      if (components[i].value("type", std::string()) == "Stage") {
        return "/components/" + std::to_string(i) + "/fields/" + field;
      }
    }
    return "/components";
  }

  // Checks what both kinds need first, then the rink's moving holders, the track's couples
  // triggers and the onboarding steps. Each reference is tested for null before anything is read
  // through it.
  void CheckStage(const Stage& stage) {
    if (!stage.environmentConfig) Fault(StageField("environmentConfig"), "no environment");
    if (!stage.PlayerSpawn()) Fault(StageField("playerSpawn"), "no spawn point");
    if (!stage.FinishLine()) {
      Fault(StageField("finishLine"), "no finish line");
    } else if (kind_ == LevelDatabase::LevelType::Track &&
               !stage.FinishLine()->gameObject()->CompareTag(StageTags::Finish)) {
      Fault(records_.Of(stage.FinishLine()->gameObject()),
            "the finish line is not tagged \"Finish\", so no skater stops at it");
    }
    if (stage.EndPoints().empty()) Fault(StageField("endPoints"), "no end points");
    // An empty slot is faulted at its place in the list, but a slot that points to an object
    // without the trigger is faulted at that object, where the tag has to be added.
    for (size_t i = 0; i < stage.EndPoints().size(); ++i) {
      const engine::Transform* point = stage.EndPoints()[i].Get();
      if (point == nullptr) {
        Fault(StageField("endPoints/" + std::to_string(i)), "empty end point");
      } else if (!HasTaggedBelow(*point->gameObject(), StageTags::EndPoint)) {
        Fault(records_.Of(point->gameObject()),
              "end point " + std::to_string(i) + " has no trigger tagged \"EndPoint\"");
      }
    }
    if (kind_ == LevelDatabase::LevelType::Rink) {
      if (stage.TweenPositions().size() < kMinTweenPositions) {
        Fault(StageField("tweenPositions"), std::to_string(stage.TweenPositions().size()) +
                                                " tween positions; a rink path needs at least 4");
      }
      if (!stage.obstacleHolder) Fault(StageField("obstacleHolder"), "no obstacle holder");
      if (!stage.obstaclesEndPos) {
        Fault(StageField("obstaclesEndPos"), "no end position for the obstacle holder");
      }
      // The check reads the positions of both transforms, so it runs only when neither is missing.
      if (stage.obstacleHolder && stage.obstaclesEndPos) CheckSunkObstacles(stage);
      if (!stage.endHolder) Fault(StageField("endHolder"), "no end structure");
      if (!stage.endHolderEndPos) {
        Fault(StageField("endHolderEndPos"), "no end position for the end structure");
      }
    }
    std::vector<const engine::GameObject*> objects;
    CollectObjects(root_, objects);
    const auto tagged = [&](std::string_view tag) {
      return std::count_if(objects.begin(), objects.end(),
                           [&](const engine::GameObject* o) { return o->CompareTag(tag); });
    };
    if (kind_ == LevelDatabase::LevelType::Track) {
      // Counts single triggers, not pairs: 2 make one couples section and 3 are a fault. The stage
      // at index 0 may have none, but an odd number is a fault there too.
      const auto pairs = tagged(StageTags::PartnerMove);
      if (pairs % 2 != 0) {
        Fault("/children", "an odd number (" + std::to_string(pairs) +
                               ") of \"PartnerMove\" triggers: couples sections come in pairs");
      } else if (pairs == 0 && index_ >= 1) {
        Fault("/children", "no couples section (a pair of \"PartnerMove\" triggers)");
      }
    }
    if (stage.HasOnboarding()) {
      std::vector<const OBTrigger*> steps;
      Collect(root_, steps);
      // Moves are numbered as in CheckObstacles: 0 spin, 1 jump, 2 crouch. A trigger meant for the
      // partner does not count as teaching the player's move.
      for (int move = 0; move < 3; ++move) {
        if (std::none_of(steps.begin(), steps.end(),
                         [&](const OBTrigger* t) { return t->index == move && !t->obPartner; })) {
          Fault(StageField("hasOnboarding"),
                "an onboarding stage without an OBTrigger for move " + std::to_string(move));
        }
      }
    }
  }

  // Once the rink's holder has moved, the player glides to the finish over where the obstacles
  // stood: none of their triggers may still reach above the ice.
  void CheckSunkObstacles(const Stage& stage) {
    // How far the holder travels in height, negative when it sinks. The obstacles hang below the
    // holder, so each of their boxes is shifted by the same amount.
    const float drop = stage.obstaclesEndPos->position().y - stage.obstacleHolder->position().y;
    std::vector<const engine::BoxCollider*> boxes;
    Collect(*stage.obstacleHolder->gameObject(), boxes);
    for (const engine::BoxCollider* box : boxes) {
      if (!box->isTrigger) continue;
      const engine::Transform& at = *box->transform();
      const glm::vec3 scale = at.lossyScale();
      // The height of the box's upper face after the move, with the ice at 0. For a box at height
      // 0 with center.y 1, size.y 2 and scale 1, a drop of -3 gives 0 + (1 + 1) - 3 = -1, which
      // passes; a drop of -1.5 gives 0.5, a fault. A top of exactly 0 passes.
      const float top = at.position().y + (box->center.y + box->size.y * 0.5f) * scale.y + drop;
      if (top > 0.0f) {
        Fault(records_.Of(box->gameObject()),
              "a trigger of the obstacles still reaches " + Measure(top) +
                  " above the ice once the holder is at its end position");
      }
    }
  }

  void CheckObstacles() {
    std::vector<const Obstacle*> obstacles;
    Collect(root_, obstacles);
    for (const Obstacle* obstacle : obstacles) {
      const std::string at = records_.Of(obstacle->gameObject());
      const int index = obstacle->ObstacleIndex();
      if (index < 0 || index > 2) {
        Fault(at, "obstacleIndex " + std::to_string(index) +
                      " is not a move (0 spin, 1 jump, 2 crouch)");
        // The lane checks use the index to look for a model, so an obstacle with no valid move
        // skips them.
        continue;
      }
      CheckLane(at, "player", obstacle->playerObstacles.Get(), obstacle->playerObstacleStart.Get(),
                index);
      // The partner lane may stay empty on an obstacle that does not show it.
      if (obstacle->showPartnerObstacle) {
        CheckLane(at, "partner", obstacle->partnerObstacles.Get(),
                  obstacle->partnerObstacleStart.Get(), index);
      }
      if (!HasTaggedBelow(*obstacle->gameObject(), StageTags::Obstacle)) {
        Fault(at, "no body collider tagged \"Obstacle\"");
      }
    }
  }

  // Checks one lane of an obstacle: its models, where child number index belongs to the move, and
  // its start trigger. The two are judged apart, so a lane can get a fault for each. The caller
  // has already limited index to 0 to 2, which the cast to size_t relies on.
  void CheckLane(const std::string& at, const std::string& lane, const engine::Transform* models,
                 const engine::Collider* start, int index) {
    if (models == nullptr) {
      Fault(at, "no " + lane + " lane models");
    } else if (static_cast<size_t>(index) >= models->ChildCount()) {
      // The index counts from 0, so a crouch (2) needs at least 3 models.
      Fault(at, "move " + std::to_string(index) + " has no model in the " + lane + " lane (" +
                    std::to_string(models->ChildCount()) + " models)");
    }
    if (start == nullptr) {
      Fault(at, "no " + lane + " start trigger");
    } else if (!start->gameObject()->CompareTag(StageTags::ObstacleStart)) {
      Fault(at, "the " + lane + " start trigger is not tagged \"ObstacleStart\"");
    }
  }

  void CheckTags() {
    std::vector<const engine::GameObject*> objects;
    CollectObjects(root_, objects);
    for (const engine::GameObject* object : objects) {
      const std::string& tag = object->Tag();
      if (tag.empty() || tag == kUntagged) continue;
      // The comparison is exact, capitals included, so "finish" is a fault where "Finish" is
      // known.
      if (std::find(StageTags::All.begin(), StageTags::All.end(), tag) != StageTags::All.end()) {
        continue;
      }
      std::string problem = "the tag \"" + tag + "\" is none the game compares";
      for (const std::string_view known : StageTags::All) {
        // Capitals are ignored here, so a tag wrong only in its case has distance 0 and still gets
        // a suggestion. The first known tag within 2 edits is named, in the order of
        // StageTags::All, even if a later one is closer.
        if (Distance(Lower(known), Lower(tag)) <= 2) {
          problem += " (\"" + std::string(known) + "\"?)";
          break;
        }
      }
      Fault(records_.Of(object), problem);
    }
  }

  void CheckPickups() {
    std::vector<const GemPickup*> gems;
    Collect(root_, gems);
    for (const GemPickup* gem : gems) {
      if (!gem->modelPurpleGem)
        Fault(records_.Of(gem->gameObject()), "a gem without its purple look");
    }
  }

  std::string file_;
  const engine::Json& document_;
  const engine::GameObject& root_;
  // Built from the same root and document that the checker refers to, once per stage, and then
  // used for every pointer to an object.
  RecordMap records_;
  LevelDatabase::LevelType kind_;
  // The stage's place in its database's list, counted from 0.
  size_t index_;
  std::vector<std::string>& faults_;
};

// Gives the path relative to the assets folder with forward slashes, so that fault lines read the
// same on each platform. When no relative path can be formed, as between two Windows drives, the
// path is shown as it came.
std::string Shown(const std::filesystem::path& file, const std::filesystem::path& assetsDir) {
  std::error_code error;
  const std::filesystem::path relative = std::filesystem::relative(file, assetsDir, error);
  return (error || relative.empty() ? file : relative).generic_string();
}

void CheckDatabase(const std::string& path, LevelDatabase::LevelType kind,
                   const std::filesystem::path& assetsDir, Report& report) {
  const std::string databaseFile = Shown(engine::Resources::FileOf(path), assetsDir);
  // Collects what the loader logs during this function, so that its error lines can be turned into
  // faults.
  engine::LogCapture capture;
  const engine::Ref<LevelDatabase> database = engine::Resources::Load<LevelDatabase>(path);
  if (!database) {
    for (const std::string& line : capture.Texts(engine::LogLevel::Error)) {
      report.faults.push_back(line);
    }
    // A failed load that logged no error would otherwise leave no trace in the report.
    if (capture.Count(engine::LogLevel::Error) == 0) {
      report.faults.push_back(databaseFile + ": /: does not load as a LevelDatabase");
    }
    return;
  }
  // A wrong kind does not stop the check: the stages below are judged by the kind the caller
  // expects, not by the one the database states.
  if (database->DBLevelType() != kind) {
    report.faults.push_back(
        databaseFile + ": /fields/dbLevelType: not " +
        std::string(kind == LevelDatabase::LevelType::Track ? "Track" : "Rink"));
  }
  if (database->DynamicStages().empty()) {
    report.faults.push_back(databaseFile + ": /fields/dynamicStages: no stages");
  }
  for (size_t i = 0; i < database->DynamicStages().size(); ++i) {
    LevelDatabase::DynamicStage& entry = database->DynamicStages()[i];
    const std::string entryAt = databaseFile + ": /fields/dynamicStages/" + std::to_string(i);
    const std::optional<std::string> relative = entry.RelativePath();
    if (!relative) {
      report.faults.push_back(entryAt + "/path: \"" + entry.path +
                              "\" is not a file below a Resources folder");
      continue;
    }
    // Counts a stage before it is loaded, so one that fails to load is included, while an entry
    // with an unusable path is not.
    ++report.stagesChecked;
    // Drops the lines of earlier loads; without this a failing stage would report them again as
    // its own.
    capture.Clear();
    const engine::Ref<engine::Template> loaded =
        engine::Resources::Load<engine::Template>(*relative);
    if (!loaded) {
      // The loader's own line names the file, the pointer and the problem.
      for (const std::string& line : capture.Texts(engine::LogLevel::Error)) {
        report.faults.push_back(line);
      }
      continue;
    }
    const std::filesystem::path stageFile = engine::Resources::FileOf(*relative);
    // Reads the stage file again as plain JSON, because the built template does not tell which
    // record an object came from. The document and the loaded template both live until the end of
    // this pass, longer than the checker that refers to them.
    const engine::ParsedDocument document = engine::DocumentFile::Read(stageFile);
    StageChecker(Shown(stageFile, assetsDir), document.json, loaded->Root(), kind, i, report.faults)
        .Run();
  }
}

// Looks at every .json file below Resources, whether or not a stage uses it, and picks the
// environments by their "type". The folder must exist, as the directory iterator throws when it
// cannot open it.
void CheckEnvironments(const std::filesystem::path& assetsDir, Report& report) {
  const std::filesystem::path resources = assetsDir / "Resources";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      files.push_back(entry.path());
  }
  // Directory iteration has no fixed order; sorting keeps the fault list the same from run to run.
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files) {
    const engine::ParsedDocument document = engine::DocumentFile::Read(file);
    // A file that does not parse or holds another type is passed over and not counted.
    if (!document.Ok() || !document.json.is_object() ||
        document.json.value("type", std::string()) != "EnvironmentConfig") {
      continue;
    }
    ++report.environmentsChecked;
    const std::string shown = Shown(file, assetsDir);
    const engine::Json& fields = document.json.value("fields", engine::Json::object());
    bool complete = true;
    for (const char* field : kEnvironmentFields) {
      if (!fields.contains(field) || fields[field].is_null()) {
        report.faults.push_back(shown + ": /fields/" + field + ": missing");
        complete = false;
      }
    }
    // Resources are loaded by their path below the Resources folder without the extension:
    // "Resources/Environments/Snow.json" becomes "Environments/Snow".
    std::string relative =
        std::filesystem::relative(file, resources).replace_extension().generic_string();
    engine::LogCapture capture;
    const engine::Ref<EnvironmentConfig> environment =
        engine::Resources::Load<EnvironmentConfig>(relative);
    if (!environment) {
      for (const std::string& line : capture.Texts(engine::LogLevel::Error)) {
        report.faults.push_back(line);
      }
      continue;
    }
    // Compared only when no field is missing, so an absent distance does not bring a second fault
    // about the fog. Equal distances are a fault too: a start of 30 needs an end above 30.
    if (complete && environment->FogEndDistance() <= environment->FogStartDistance()) {
      report.faults.push_back(shown +
                              ": /fields/fogEndDistance: the fog must end beyond where it starts");
    }
  }
}

// The environment a stage entry is dressed in, by its path; empty when it does not load.
std::string EnvironmentOf(LevelDatabase& database, size_t index) {
  // The result is also empty for an index past the end, a path outside a Resources folder, and a
  // stage without a Stage component or an environment. The caller takes empty as unknown and
  // compares nothing with it.
  if (index >= database.DynamicStages().size()) return {};
  const std::optional<std::string> relative = database.DynamicStages()[index].RelativePath();
  if (!relative) return {};
  const engine::Ref<engine::Template> stage = engine::Resources::Load<engine::Template>(*relative);
  const Stage* root = stage ? stage->Root().GetComponent<Stage>() : nullptr;
  return root != nullptr && root->environmentConfig
             ? engine::Resources::PathOf(root->environmentConfig.Get())
             : std::string();
}

// Plays the level selection through as the start-up does (entry MINIndex after the first pass,
// each kind's stages in order), and faults two levels in a row that look alike. Once a kind has
// played all its stages it replays one of them for good, so only first plays are compared.
void CheckPlayOrder(const std::filesystem::path& assetsDir, Report& report) {
  const std::filesystem::path file = assetsDir / "Resources/Configs/LevelSelectionConfig.json";
  if (!std::filesystem::exists(file)) return;
  const engine::ParsedDocument document = engine::DocumentFile::Read(file);
  if (!document.Ok()) return;  // the game's own loading reports a broken configuration
  const engine::Json& fields = document.json.value("fields", engine::Json::object());
  const engine::Json& list = fields.value("levelSelectionList", engine::Json::array());
  const int maxIndex = fields.value("maxIndex", 0);
  const int minIndex = fields.value("minIndex", 0);
  // Makes sure that the entries up to maxIndex exist before the loop indexes the list with them.
  if (list.empty() || maxIndex < 0 || static_cast<size_t>(maxIndex) >= list.size()) return;
  std::map<std::string, size_t> played;  // by database: the next stage index
  std::string previous;
  // Goes through the list twice, to cover the passage from the first pass into the second. With
  // minIndex 1 and maxIndex 2, the six levels take entries 0, 1, 2, 1, 1, 2: level 3 would be
  // entry 0 again and takes minIndex instead.
  for (int level = 0; level < 2 * (maxIndex + 1); ++level) {
    int entry = level % (maxIndex + 1);
    if (entry == 0 && level > 0) entry = minIndex;
    if (!list[static_cast<size_t>(entry)].is_string()) return;
    const std::string path = list[static_cast<size_t>(entry)].get<std::string>();
    const engine::Ref<LevelDatabase> database = engine::Resources::Load<LevelDatabase>(path);
    if (!database) return;
    // Starts at 0 for a database not met before. The count belongs to the path, so two entries
    // naming the same database share it and play its stages one after the other.
    size_t& next = played[path];
    const size_t count = database->DynamicStages().size();
    if (next >= count) {
      // Clearing the look also keeps the level after a replay from being compared with it.
      previous.clear();  // a replay: its look was compared the first time round
      ++next;
      continue;
    }
    // Moves next on to the following stage, which is why the fault text below names next - 1. The
    // level number there counts from 1, the entry and the stage from 0.
    const std::string look = EnvironmentOf(*database, next++);
    if (!look.empty() && look == previous) {
      report.faults.push_back(Shown(file, assetsDir) + ": /fields/levelSelectionList/" +
                              std::to_string(entry) + ": level " + std::to_string(level + 1) +
                              " (stage " + std::to_string(next - 1) + " of " + path +
                              ") looks like the level before it (" + look + ")");
    }
    // Stored even when it is empty, so a level whose look is unknown also spares the one after it.
    previous = look;
  }
}

}  // namespace

// Unloads first, so that nothing loaded earlier from another content root is checked in place of
// this folder's files, and sets the root before the first load. The report holds only text and
// counts, so it outlives the final unload. The content root stays at assetsDir afterwards.
Report CheckContent(const std::filesystem::path& assetsDir) {
  Report report;
  engine::Resources::UnloadAll();
  engine::Resources::SetContentRoot(assetsDir);
  CheckDatabase("Levels/TrackLevels", LevelDatabase::LevelType::Track, assetsDir, report);
  CheckDatabase("Levels/RinkLevels", LevelDatabase::LevelType::Rink, assetsDir, report);
  CheckEnvironments(assetsDir, report);
  CheckPlayOrder(assetsDir, report);
  engine::Resources::UnloadAll();
  return report;
}

}  // namespace contentcheck
