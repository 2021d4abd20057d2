/*
 * Turns two lists of assets into lookup tables keyed by runtime type, which the header's templates
 * search. Init has to run before a lookup can find anything, and a bad entry stops it with an
 * exception.
 */
#include "game/core/ConfigLibrary.h"

#include "engine/serial/Registry.h"
#include "engine/serial/Resources.h"
#include "engine/serial/TypeBuilder.h"

void ConfigLibrary::Describe(engine::TypeBuilder<ConfigLibrary>& type) {
  type.Field("mainConfigs", &ConfigLibrary::mainConfigs);
  type.Field("testConfigs", &ConfigLibrary::testConfigs);
}

void ConfigLibrary::Init() {
  InitializeSingleton(this, false);
  // Cleared so that a repeated Init does not meet its own earlier entries as duplicates.
  mainConfigsDict.clear();
  testConfigsDict.clear();
  Fill(mainConfigs, "mainConfigs", mainConfigsDict);
  Fill(testConfigs, "testConfigs", testConfigsDict);
}

void ConfigLibrary::Fill(const std::vector<engine::Ref<engine::Object>>& list, const char* listName,
                         Dictionary& dictionary) {
  for (size_t i = 0; i < list.size(); ++i) {
    engine::Object* asset = list[i].Get();
    const std::string entry =
        std::string("ConfigLibrary.") + listName + "[" + std::to_string(i) + "]";
    if (asset == nullptr) throw std::invalid_argument(entry + " is empty");
    // typeid of the dereferenced pointer gives the asset's real class, not engine::Object.
    // try_emplace keeps the first entry, so the message can name both assets.
    const auto [existing, added] = dictionary.try_emplace(typeid(*asset), asset);
    if (!added) {
      throw std::invalid_argument(entry + " (\"" + engine::Resources::PathOf(asset) + "\"): a " +
                                  TypeName(typeid(*asset)) + " is already registered (\"" +
                                  engine::Resources::PathOf(existing->second.Get()) + "\")");
    }
  }
}

std::string ConfigLibrary::TypeName(std::type_index type) {
  return engine::Registry::Default().NameOf(type);
}
