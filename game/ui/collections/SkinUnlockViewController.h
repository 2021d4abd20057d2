#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "game/ui/UIController.h"
#include "game/ui/collections/SkaterPreview.h"
#include "game/ui/collections/SkinUnlockView.h"

namespace engine {
class GameObject;
template <typename T>
class TypeBuilder;
}  // namespace engine
namespace kits {
struct AdRequest;
}

// Answers a full unlock bar: offers the next skin of the catalogue nobody has seen yet (or the
// next trick), free the first time and for a rewarded video after that. Declining leaves the
// offer in the skins menu, at its price, with the home screen's badge lit.
class SkinUnlockViewController : public UIController<SkinUnlockView> {
 public:
  static constexpr std::string_view kSkinHeadline = "GET\nSKATER!";
  static constexpr std::string_view kTrickHeadline = "GET\nTRICK!";
  static constexpr std::string_view kSkinPlacement = "SkinUnlock";
  static constexpr std::string_view kTrickPlacement = "TrickUnlock";

  // -1: nothing of that kind is on offer.
  int unlockedSkinIndex = -1;
  int unlockedCharIndex = -1;
  int unlockedTrickIndex = -1;

  void Init() override;

  void ShowToast(bool skin);
  void GrantReward();

  // The video request a paid claim hands to the publisher kit: its parameters and every
  // callback, before it is shown.
  std::shared_ptr<kits::AdRequest> VideoRequest();

  // The offered skin's model on the turntable, while there is one.
  engine::GameObject* Preview() const { return preview_.Model(); }

  static void Describe(engine::TypeBuilder<SkinUnlockViewController>& type);

 protected:
  void SubscribeToGameEvents() override;

 private:
  void OnNewUnlock(const GameEvents::NewUnlock& record);
  bool OfferSkin();
  bool OfferTrick();
  void Claim();
  void Decline();
  bool OffersSkin() const { return unlockedTrickIndex < 0; }
  void Pulse(bool on);

  SkaterPreview preview_;
  engine::tween::Tween pulse_;
};
