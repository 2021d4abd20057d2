/*
 * Builds a scene in stages: the name is checked, the file parsed, then the document read into a
 * fresh Scene. Each stage that fails logs one line and returns nullptr. Reading is bracketed by
 * Resources::BeginDocument and EndDocument.
 */
#include "engine/serial/JsonSceneSource.h"

#include "engine/core/Log.h"
#include "engine/serial/ContentPath.h"
#include "engine/serial/DocumentFile.h"
#include "engine/serial/DocumentReader.h"
#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"

namespace engine {

JsonSceneSource::JsonSceneSource() : JsonSceneSource(Registry::Default()) {}

JsonSceneSource::JsonSceneSource(const Registry& registry) : registry_(registry) {}

std::unique_ptr<Scene> JsonSceneSource::BuildScene(const std::string& name) {
  // Checked before the name is joined into a file path. The error names no file, since none has
  // been chosen yet.
  if (const std::string problem = ContentPath::Problem(name); !problem.empty()) {
    Log::Error(DocumentName{"scene", name, {}}.ErrorLine("", problem));
    return nullptr;
  }
  const std::filesystem::path file = Resources::ScenesRoot() / (name + ".json");
  const DocumentName document{"scene", name, file.string()};
  const ParsedDocument parsed = DocumentFile::Read(file);
  if (!parsed.Ok()) {
    Log::Error(document.ErrorLine(parsed.pointer, parsed.problem));
    return nullptr;
  }
  auto scene = std::make_unique<Scene>(name);
  ReadContext context(registry_, document);
  DocumentReader reader(context);
  Resources::BeginDocument("scenes/" + name);
  // The result is held instead of returned at once, because EndDocument has to run on both
  // outcomes and is told which it was.
  const bool built = reader.ReadScene(parsed.json, *scene);
  if (!built) scene.reset();  // its objects go before the assets they may refer to
  Resources::EndDocument(built);
  if (!built) {
    Log::Error(context.ErrorLine());
    return nullptr;
  }
  return scene;
}

}  // namespace engine
