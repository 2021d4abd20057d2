#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

// The gem gift of the collection menus: free the first time, and from then on for a watched
// rewarded video, in whichever menu it was taken. The menu's gift button stays off while a
// video is on its way, and the game stands still under it.
class GemGift {
 public:
  static constexpr int kGems = 500;
  static constexpr std::string_view kRewardStart = "RV Start";
  static constexpr std::string_view kRewardEnd = "RV End";

  // When the progression kit hears that the video was shown: as it is asked for, or once it is
  // on screen.
  enum class ShowLogged { OnRequest, OnDisplay };

  GemGift(std::string_view placement, ShowLogged showLogged)
      : placement_(placement), showLogged_(showLogged) {}

  // The first gift calls grant at once; later ones ask for a video and call it on its reward.
  // grant must check that the menu is still there: the video may outlive it.
  void Offer(engine::ui::Button* moreGems, std::function<void()> grant) const;
  void Grant(engine::ui::Button* moreGems, engine::GameObject* adIcon) const;
  // The video badge follows whether the next gift needs a video.
  static void RefreshAdIcon(engine::GameObject* adIcon);

 private:
  std::string placement_;
  ShowLogged showLogged_;
};
