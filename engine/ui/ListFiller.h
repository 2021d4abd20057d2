#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Template;
template <typename T>
class TypeBuilder;
}  // namespace engine

namespace engine::ui {

// Fills its element with `count` copies of a row template when it is created: long lists (a
// leaderboard, a level list) are authored as one row. The first Text in each copy gets the
// label with "{}" replaced by the row's number (from 1).
class ListFiller final : public Component {
 public:
  Ref<Template> row;
  int count = 0;
  std::string label = "{}";

  static void Describe(TypeBuilder<ListFiller>& type);
  void OnCreate() override;
};

}  // namespace engine::ui
