#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}
namespace UINavSystem {
class UINavigator;
}

namespace axel::sandbox {

// Brings up the demo's navigator and spells its stack out on the screens' labels.
class NavSandbox final : public engine::Component {
 public:
  engine::Ref<UINavSystem::UINavigator> navigator;
  std::vector<engine::Ref<engine::ui::Text>> stackLabels;

  void OnCreate() override;
  void OnLateUpdate() override;

  // "Shop > Details", bottom first.
  std::string StackText() const;
};

}  // namespace axel::sandbox
