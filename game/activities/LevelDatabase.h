/*
 * Holds a level kind and its list of stages as resource entries, and supplies the names of the
 * level kinds through an EnumMembers specialisation.
 */
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "game/util/EnumMembers.h"
#include "game/util/ResourcesItem.h"

namespace engine {
template <typename T>
class TypeBuilder;
}

// A declaration is enough here, as Stage serves only as a template argument.
class Stage;

// The stages of one kind of level, each named by where its template lives.
class LevelDatabase : public engine::Object {
 public:
  enum class LevelType : int32_t { None = 0, Track = 1, Rink = 2 };

  struct DynamicStage : QuillLibrary::ResourcesItem<Stage> {
    DynamicStage() : ResourcesItem<Stage>("Stage") {}
    static void Describe(engine::TypeBuilder<DynamicStage>& type);
  };
  using StageList = std::vector<DynamicStage>;

  LevelType DBLevelType() const { return dbLevelType; }
  // Returns the list itself, so changes made through it alter the database.
  StageList& DynamicStages() { return dynamicStages; }
  const StageList& DynamicStages() const { return dynamicStages; }

  static void Describe(engine::TypeBuilder<LevelDatabase>& type);

 private:
  LevelType dbLevelType = LevelType::None;
  StageList dynamicStages;
};

template <>
struct QuillLibrary::EnumMembers<LevelDatabase::LevelType> {
  using E = LevelDatabase::LevelType;
  // The size is written out: a new LevelType needs both a pair and a larger count.
  static constexpr std::array<std::pair<const char*, E>, 3> kMembers{
      {{"None", E::None}, {"Track", E::Track}, {"Rink", E::Rink}}};
};
