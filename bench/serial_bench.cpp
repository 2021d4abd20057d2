// Content loading against the same work done by hand in the same run: instantiating a
// 200-object template against building that hierarchy in code, and loading a 1000-object scene
// file against only parsing that file. The ratios show what the registry, the field setters
// and reference resolution cost on top of the unavoidable part.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/serial/DocumentFile.h"
#include "engine/serial/Instantiate.h"
#include "engine/serial/JsonSceneSource.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/serial/Template.h"

namespace {

namespace fs = std::filesystem;

// "o" + std::to_string(i) trips a false -Wrestrict of GCC 12 at -O3; appending does not.
std::string Numbered(const char* prefix, int index) {
  std::string text = prefix;
  text += std::to_string(index);
  return text;
}

// A typical gameplay component: a few tuning values, a colour, a list, and a reference to a
// sibling object.
class Marker : public engine::Component {
 public:
  float speed = 0.0f;
  int points = 0;
  std::string label;
  glm::vec3 offset{0.0f};
  std::vector<float> steps;
  // Holds another object's id in the JSON from Record, where the loader must resolve it;
  // BuildByHand assigns the object pointer directly.
  engine::Ref<engine::GameObject> next;

  // Ties each JSON key to its member. The strings must match the keys that Record writes under
  // "fields", so a renamed or added field has to change in both places, and in BuildByHand too if
  // the comparison is to stay like for like.
  static void Describe(engine::TypeBuilder<Marker>& type) {
    type.Field("speed", &Marker::speed);
    type.Field("points", &Marker::points);
    type.Field("label", &Marker::label);
    type.Field("offset", &Marker::offset);
    type.Field("steps", &Marker::steps);
    type.Field("next", &Marker::next);
  }
};

// Owns a temporary content folder for one benchmark run and points Resources at it. Declare it
// before the engine and any loaded refs, so that it is destroyed after them.
class Content {
 public:
  // The process id in the name keeps benchmarks running at the same time out of each other's
  // files.
  Content() : dir_(fs::temp_directory_path() / Numbered("axel-serial-bench-", ::getpid())) {
    // Both folders must exist before Write, because an output stream does not create missing
    // directories.
    fs::create_directories(dir_ / "Resources");
    fs::create_directories(dir_ / "scenes");
    engine::Registry::Default().RegisterComponent<Marker>("Marker");
    engine::Resources::SetContentRoot(dir_);
  }
  ~Content() {
    engine::Resources::UnloadAll();
    fs::remove_all(dir_);
  }
  // A copy would delete the same folder a second time, possibly while the other object still uses
  // it.
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  void Write(const fs::path& relative, const engine::Json& document) const {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it.
    std::ofstream(dir_ / relative) << document.dump(1);
  }
  fs::path File(const fs::path& relative) const { return dir_ / relative; }

 private:
  fs::path dir_;
};

// One object with a Marker whose values follow from the index. Its "next" is the following id,
// wrapping at the end: with 200 objects, o198 points to o199 and o199 to o0.
engine::Json Record(int index, int count) {
  const std::string id = Numbered("o", index);
  // The JSON library makes an object of a brace list whose elements are all pairs starting with a
  // string, and an array of other lists. The extra braces around the component therefore make
  // "components" a list of one.
  return {{"id", id},
          {"name", Numbered("Object ", index)},
          {"position", {index * 0.5, 0.0, 1.0}},
          {"rotation", {{"euler", {0.0, index % 360, 0.0}}}},
          {"components",
           {{{"type", "Marker"},
             {"fields",
              {{"speed", 1.5 * index},
               {"points", index},
               {"label", Numbered("marker ", index)},
               {"offset", {1.0, 2.0, 3.0}},
               {"steps", {0.25, 0.5, 1.0}},
               {"next", Numbered("o", (index + 1) % count)}}}}}}};
}

// A root with `count - 1` objects below it, ten to a branch.
engine::Json TemplateOf(int count) {
  engine::Json root = Record(0, count);
  root["children"] = engine::Json::array();
  // Each step starts a branch that takes up to nine children. For 200 objects the branches are 1,
  // 11, ... 191; the first holds 2 to 10, and the last only 192 to 199 because the inner loop
  // stops at count.
  for (int i = 1; i < count; i += 10) {
    engine::Json branch = Record(i, count);
    branch["children"] = engine::Json::array();
    for (int j = i + 1; j < std::min(i + 10, count); ++j)
      branch["children"].push_back(Record(j, count));
    root["children"].push_back(std::move(branch));
  }
  return root;
}

// Builds the same tree and values as TemplateOf without any JSON. Changes to Record or TemplateOf
// belong here too, or the two timings stop measuring equal work.
void BuildByHand(engine::Scene& scene, int count) {
  engine::GameObject* root = nullptr;
  engine::GameObject* branch = nullptr;
  std::vector<Marker*> markers;
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < count; ++i) {
    // Objects 1, 11, 21 and so on hang from the root, the others from the latest branch: 12 gives
    // 11 % 10 = 1, so its parent is object 11.
    engine::GameObject* parent = i == 0 ? nullptr : ((i - 1) % 10 == 0 ? root : branch);
    engine::GameObject* object = scene.CreateGameObject(Numbered("Object ", i), parent);
    if (i == 0) root = object;
    if (i > 0 && (i - 1) % 10 == 0) branch = object;
    object->transform()->SetLocalPosition(glm::vec3(i * 0.5f, 0.0f, 1.0f));
    object->transform()->SetLocalRotation(
        engine::EulerToQuat(glm::vec3(0.0f, static_cast<float>(i % 360), 0.0f)));
    Marker* marker = object->AddComponent<Marker>();
    marker->speed = 1.5f * i;
    marker->points = i;
    marker->label = Numbered("marker ", i);
    marker->offset = glm::vec3(1, 2, 3);
    marker->steps = {0.25f, 0.5f, 1.0f};
    markers.push_back(marker);
    objects.push_back(object);
  }
  // Needs its own pass, since an object's successor does not exist yet while the first loop
  // creates it. Both vectors share the creation index, and the last marker wraps to object 0.
  for (int i = 0; i < count; ++i)
    markers[static_cast<size_t>(i)]->next = objects[static_cast<size_t>((i + 1) % count)];
}

constexpr int kTemplateObjects = 200;
constexpr int kSceneObjects = 1000;

// Times only Instantiate: the file is written and loaded once before the loop, and destroying each
// instance is left out of the timing.
void InstantiateTemplate(benchmark::State& state) {
  Content content;
  content.Write("Resources/Big.json", TemplateOf(kTemplateObjects));
  engine::Engine engine({.fixedFrameTime = 0.02f});
  const engine::Ref<engine::Template> big = engine::Resources::Load<engine::Template>("Big");
  // An error reported before the loop makes it run zero times, so a null template is never
  // dereferenced below.
  if (!big) state.SkipWithError("the template did not load");
  for (auto _ : state) {
    engine::GameObject* instance = engine::Instantiate(*big);
    benchmark::DoNotOptimize(instance);
    state.PauseTiming();
    engine::DestroyImmediate(instance);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTemplateObjects);
}

void BuildTemplateByHand(benchmark::State& state) {
  engine::Engine engine({.fixedFrameTime = 0.02f});
  // No Content is created here, so Marker is registered directly.
  engine::Registry::Default().RegisterComponent<Marker>("Marker");
  for (auto _ : state) {
    // The staging scene is made and destroyed inside the timed part of every iteration.
    engine::Scene staging("Staging");
    BuildByHand(staging, kTemplateObjects);
    // Relies on BuildByHand creating exactly one object without a parent.
    engine::GameObject* root = staging.RootObjects().front();
    engine::GameObject* placed = engine.ActiveScene()->AdoptRoot(staging.TakeRoot(root));
    benchmark::DoNotOptimize(placed);
    state.PauseTiming();
    engine::DestroyImmediate(placed);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTemplateObjects);
}

// A flat list: every object is a root, linked to the others only through "next".
engine::Json SceneOf(int count) {
  engine::Json objects = engine::Json::array();
  for (int i = 0; i < count; ++i)
    objects.push_back(Record(i, count));
  return {{"objects", std::move(objects)}};
}

void LoadScene(benchmark::State& state) {
  Content content;
  content.Write("scenes/Big.json", SceneOf(kSceneObjects));
  engine::JsonSceneSource source;
  for (auto _ : state) {
    std::unique_ptr<engine::Scene> scene = source.BuildScene("Big");
    if (!scene) state.SkipWithError("the scene did not load");
    // The scene is destroyed at the end of each iteration with the timer running, unlike the
    // template instances.
    benchmark::DoNotOptimize(scene);
  }
  state.SetItemsProcessed(state.iterations() * kSceneObjects);
}

void ParseSceneFileOnly(benchmark::State& state) {
  Content content;
  content.Write("scenes/Big.json", SceneOf(kSceneObjects));
  const fs::path file = content.File("scenes/Big.json");
  for (auto _ : state) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Freeing the parsed document is timed as well, as is reading the file above.
    benchmark::DoNotOptimize(nlohmann::json::parse(text));
  }
  state.SetItemsProcessed(state.iterations() * kSceneObjects);
}

}  // namespace

BENCHMARK(InstantiateTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BuildTemplateByHand)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadScene)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseSceneFileOnly)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
