/*
 * Reads the looks file into a map keyed by environment name, starting each Look from its defaults
 * and overwriting what the entry gives. Each look is then completed with a fog colour and
 * distances from the document of the same name under Environments in the resources folder.
 * Document, Vector and Number do the checked reading and report through Fail, which throws, so one
 * bad value stops the whole read and no partial map is returned. The helpers take the file as well
 * as the pointer because errors can come from either document.
 */
#include "tools/stagebuilder/Look.h"

#include "engine/serial/DocumentFile.h"
#include "tools/stagebuilder/StageDescription.h"

namespace stagetool {
namespace {

// Never returns, so callers can test a value and carry on below as if the test held.
[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& pointer,
                       const std::string& problem) {
  throw DescriptionError(file.generic_string() + ": " + pointer + ": " + problem);
}

// The returned reference points into the caller's `parsed`, so that object must outlive the use of
// the result.
const engine::Json& Document(const std::filesystem::path& file, engine::ParsedDocument& parsed) {
  parsed = engine::DocumentFile::Read(file);
  if (!parsed.Ok()) Fail(file, parsed.pointer.empty() ? "/" : parsed.pointer, parsed.problem);
  return parsed.json;
}

// The vector type sets the count: a vec4 needs exactly four numbers, a vec3 three. A bad component
// is named by its index, so a text in third place of a sun colour is reported at /sun/color/2
// under the entry.
template <typename V>
V Vector(const engine::Json& value, const std::filesystem::path& file, const std::string& pointer) {
  constexpr int n = V::length();
  if (!value.is_array() || value.size() != n) {
    Fail(file, pointer, "expected " + std::to_string(n) + " numbers");
  }
  V v;
  for (int i = 0; i < n; ++i) {
    if (!value[i].is_number()) Fail(file, pointer + "/" + std::to_string(i), "expected a number");
    v[i] = value[i].get<float>();
  }
  return v;
}

// A missing key is no error and gives the fallback; a key that holds something other than a number
// throws.
float Number(const engine::Json& object, const std::string& key, float fallback,
             const std::filesystem::path& file, const std::string& pointer) {
  if (!object.contains(key)) return fallback;
  if (!object.at(key).is_number()) Fail(file, pointer + "/" + key, "expected a number");
  return object.at(key).get<float>();
}

}  // namespace

std::map<std::string, Look> ReadLooks(const std::filesystem::path& looksFile,
                                      const std::filesystem::path& resourcesDir) {
  engine::ParsedDocument parsed;
  const engine::Json& looks = Document(looksFile, parsed);
  if (!looks.is_object()) Fail(looksFile, "/", "expected an object of environments");
  std::map<std::string, Look> result;
  for (const auto& [name, entry] : looks.items()) {
    const std::string at = "/" + engine::PointerToken(name);
    if (!entry.is_object()) Fail(looksFile, at, "expected an object");
    Look look;
    // A missing section becomes an empty object, so the lookups below find nothing and the
    // defaults stand.
    const engine::Json sun = entry.value("sun", engine::Json::object());
    if (sun.contains("color"))
      look.sunColor = Vector<glm::vec4>(sun["color"], looksFile, at + "/sun/color");
    if (sun.contains("euler"))
      look.sunEuler = Vector<glm::vec3>(sun["euler"], looksFile, at + "/sun/euler");
    look.sunIntensity = Number(sun, "intensity", look.sunIntensity, looksFile, at + "/sun");
    const engine::Json ambient = entry.value("ambient", engine::Json::object());
    if (ambient.contains("sky"))
      look.ambientSky = Vector<glm::vec4>(ambient["sky"], looksFile, at + "/ambient/sky");
    if (ambient.contains("equator")) {
      look.ambientEquator =
          Vector<glm::vec4>(ambient["equator"], looksFile, at + "/ambient/equator");
    }
    if (ambient.contains("ground")) {
      look.ambientGround = Vector<glm::vec4>(ambient["ground"], looksFile, at + "/ambient/ground");
    }
    const engine::Json fog = entry.value("fog", engine::Json::object());
    // The cast drops a fraction before the range check, so 2.5 counts as mode 2 and 0.5 fails as
    // 0.
    look.fogMode = static_cast<int>(Number(fog, "mode", 1.0f, looksFile, at + "/fog"));
    if (look.fogMode < 1 || look.fogMode > 3)
      Fail(looksFile, at + "/fog/mode", "expected 1, 2 or 3");
    look.fogDensity = Number(fog, "density", look.fogDensity, looksFile, at + "/fog");
    // Pairs each key with the field it fills, so both materials share one check and a missing key
    // keeps the default path.
    for (auto [key, material] : {std::pair{"ice", &look.ice}, std::pair{"snow", &look.snow}}) {
      if (!entry.contains(key)) continue;
      if (!entry[key].is_string()) Fail(looksFile, at + "/" + key, "expected a material path");
      *material = entry[key].get<std::string>();
    }
    const engine::Json scenery = entry.value("scenery", engine::Json::object());
    const std::string sceneryAt = at + "/scenery";
    look.mountains = Number(scenery, "mountains", 0.0f, looksFile, sceneryAt);
    look.hills = Number(scenery, "hills", 0.0f, looksFile, sceneryAt);
    look.pines = Number(scenery, "pines", 0.0f, looksFile, sceneryAt);
    look.houses = Number(scenery, "houses", 0.0f, looksFile, sceneryAt);
    look.towers = Number(scenery, "towers", 0.0f, looksFile, sceneryAt);
    look.floodlights = scenery.value("floodlights", false);
    look.snowfall = scenery.value("snowfall", false);
    look.lake = scenery.value("lake", false);

    // The environment asset holds the fog colour and distances the stage will be given.
    const std::filesystem::path envFile = resourcesDir / "Environments" / (name + ".json");
    engine::ParsedDocument envParsed;
    const engine::Json& environment = Document(envFile, envParsed);
    const engine::Json fields = environment.value("fields", engine::Json::object());
    // The colour must be present in the environment asset, while the distances below fall back to
    // the defaults in Look.
    if (!fields.contains("fogColor")) Fail(envFile, "/fields/fogColor", "missing");
    look.fogColor = Vector<glm::vec4>(fields["fogColor"], envFile, "/fields/fogColor");
    look.fogStart = Number(fields, "fogStartDistance", look.fogStart, envFile, "/fields");
    look.fogEnd = Number(fields, "fogEndDistance", look.fogEnd, envFile, "/fields");
    result.emplace(name, look);
  }
  return result;
}

}  // namespace stagetool
