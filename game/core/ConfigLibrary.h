#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "game/core/ILifeCycle.h"
#include "game/core/Singleton.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// Finds the scene's configuration assets by their exact type. mainConfigs holds one asset of
// each type the game looks up; testConfigs holds alternatives for trying things out.
class ConfigLibrary : public Singleton<ConfigLibrary>, public ILifeCycle {
 public:
  std::vector<engine::Ref<engine::Object>> mainConfigs;
  std::vector<engine::Ref<engine::Object>> testConfigs;

  // Registers the library, then maps each asset of mainConfigs, then of testConfigs, under its
  // exact type. Two assets of one type in a list, or an empty entry, is a content error: Init
  // fails there with a message naming the list and the entry, leaving the rest unregistered.
  void Init() override;
  void Discard() override {}

  // The asset registered under exactly T (a subtype is not found under its base), or nullptr.
  template <typename T>
  static T* GetConfigByType() {
    return Lookup<T>(&ConfigLibrary::mainConfigsDict);
  }
  template <typename T>
  static T* GetTestConfigByType() {
    return Lookup<T>(&ConfigLibrary::testConfigsDict);
  }
  // GetConfigByType for callers that cannot go on without the asset: fails naming the type and
  // who asked, instead of handing back nothing.
  template <typename T>
  static T& RequireConfig(std::string_view who) {
    if (T* found = GetConfigByType<T>()) return *found;
    throw std::runtime_error(std::string(who) + ": no " + TypeName(typeid(T)) +
                             " among the configuration library's main assets" +
                             (Instance() == nullptr ? " (no library has been initialised)" : ""));
  }

  static void Describe(engine::TypeBuilder<ConfigLibrary>& type);

 private:
  using Dictionary = std::unordered_map<std::type_index, engine::Ref<engine::Object>>;

  template <typename T>
  static T* Lookup(Dictionary ConfigLibrary::*dictionary) {
    ConfigLibrary* library = Instance();
    if (library == nullptr) return nullptr;
    const Dictionary& map = library->*dictionary;
    const auto found = map.find(typeid(T));
    return found != map.end() ? dynamic_cast<T*>(found->second.Get()) : nullptr;
  }
  static void Fill(const std::vector<engine::Ref<engine::Object>>& list, const char* listName,
                   Dictionary& dictionary);
  static std::string TypeName(std::type_index type);

  Dictionary mainConfigsDict;
  Dictionary testConfigsDict;
};
