/*
 * Runs the unlock offer. A NewUnlock event opens the screen, and an offer method picks the first
 * skin or trick not yet available, marks it available and fills the widgets. The index fields
 * carry that pick to the claim, which pays out at once or goes through a rewarded video whose
 * reward callback ends in the same GrantReward. Claiming stores ownership and empties the bar;
 * declining empties the bar as well but leaves the entry merely available. ShowToast has to come
 * first, since it sets the indices the later steps read.
 */
#include "game/ui/collections/SkinUnlockViewController.h"

#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/serial/Resources.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/store/Store.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/core/ConfigLibrary.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/TricksConfig.h"
#include "game/ui/collections/SkinsConfig.h"
#include "kits/core/KitHost.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/AdRequest.h"
#include "kits/publisher/PublisherKit.h"

using GameSystem::PrefsManager;

namespace {

using Action = kits::ProgressionKit::AdAction;

void AdEvent(Action action, std::string_view placement) {
  kits::KitHost::Require().Progression().AddAdEvent(action, kits::ProgressionKit::AdType::Video, "",
                                                    std::string(placement));
}

// An unset reference is skipped, so a template may leave widgets out. The type test is made at
// compile time because a GameObject is switched directly, while a component is switched through
// the object it sits on.
template <typename W>
void SetActive(const engine::Ref<W>& widget, bool active) {
  if (!widget) return;
  if constexpr (std::is_same_v<W, engine::GameObject>) {
    widget->SetActive(active);
  } else {
    widget->gameObject()->SetActive(active);
  }
}

void SetText(const engine::Ref<engine::ui::Text>& label, std::string_view text) {
  if (label) label->text = std::string(text);
}

}  // namespace

void SkinUnlockViewController::Describe(engine::TypeBuilder<SkinUnlockViewController>& type) {
  DescribeController<SkinUnlockViewController>(type);
}

void SkinUnlockViewController::Init() {
  UIController::Init();
  SkinUnlockView& unlock = RequiredView();
  if (unlock.continueBtn) unlock.continueBtn->onClick.AddListener([this] { Decline(); });
  if (unlock.unlockBtn) unlock.unlockBtn->onClick.AddListener([this] { Claim(); });
}

void SkinUnlockViewController::SubscribeToGameEvents() {
  UIController::SubscribeToGameEvents();
  Listen(&SkinUnlockViewController::OnNewUnlock);
}

void SkinUnlockViewController::OnNewUnlock(const GameEvents::NewUnlock& record) {
  ShowToast(record.skin);
}

void SkinUnlockViewController::ShowToast(bool skin) {
  // OffersSkin looks only at the trick index, so a 3 left there by an earlier offer would make a
  // claimed skin pay out trick 3. Clearing all three keeps offers apart.
  unlockedSkinIndex = -1;
  unlockedCharIndex = -1;
  unlockedTrickIndex = -1;
  SkinUnlockView& unlock = RequiredView();
  unlock.Show();
  // Until the first claim there is no way out: the first skin is always taken, and free.
  const bool videos = PrefsManager::ShowSkinAd();
  SetActive(unlock.adIcon, videos);
  SetActive(unlock.continueBtn, videos);
  const bool offered = skin ? OfferSkin() : OfferTrick();
  Pulse(offered);
  // Nothing was left to offer: the indices are still -1, so GrantReward would refuse, and the
  // screen closes again.
  if (!offered) unlock.Hide();
}

// Kills the running tween and puts the scale back to 1 before anything else, so a restart begins
// from the plain size and a stop does not leave the button part way through a swell. When on, the
// scale then swings between 1.0 and 1.07.
void SkinUnlockViewController::Pulse(bool on) {
  engine::ui::Button* claim = RequiredView().unlockBtn.Get();
  pulse_.Kill();
  if (claim == nullptr) return;
  claim->transform()->SetLocalScale(glm::vec3(1.0f));
  if (!on) return;
  // The claim breathes while it can be taken, so the eye goes there first.
  pulse_ = engine::tween::Scale(*claim->transform(), 1.07f, 0.45f)
               .SetEase(engine::tween::Ease::InOutSine)
               .SetLoops(-1, engine::tween::LoopType::Yoyo)
               .SetLink(*claim->gameObject());
}

bool SkinUnlockViewController::OfferSkin() {
  SkinUnlockView& unlock = RequiredView();
  SetActive(unlock.skinDescription, true);
  SetActive(unlock.skinName, true);
  SetActive(unlock.trickArea, false);
  SetText(unlock.unlockText, kSkinHeadline);
  const SkinsConfig& skins = ConfigLibrary::RequireConfig<SkinsConfig>(TypeName());
  const std::optional<SkinsConfig::SkinPosition> next = skins.NextSkinToOfferPosition();
  if (!next) return false;
  unlockedCharIndex = next->character;
  unlockedSkinIndex = next->skin;
  const SkinsConfig::SkinData& offered = skins.GetCharacter(next->character).GetSkin(next->skin);
  // Claim switches this button off before a video, so each new offer has to switch it on again.
  if (unlock.unlockBtn) unlock.unlockBtn->SetInteractable(true);
  // Stored as soon as the skin is shown, not when it is claimed, so a declined skin is already on
  // sale and the next search moves on to the one after it. The position was read above because a
  // search after this write would no longer find this skin.
  offered.SetAvailable();
  SetText(unlock.skinName, offered.DisplayName());
  SetText(unlock.skinDescription, offered.description);
  preview_.Show(offered, unlock.spawnLocation.Get(), *this);
  return true;
}

// Takes the tricks in config order: with 0 and 1 already available, trick 2 is offered. Setting
// unlockedTrickIndex to 0 or more is what turns OffersSkin false, and with it the placement, the
// event parameters and the reward. As with skins, availability is stored on showing.
bool SkinUnlockViewController::OfferTrick() {
  SkinUnlockView& unlock = RequiredView();
  SetActive(unlock.skinDescription, false);
  SetActive(unlock.skinName, false);
  SetText(unlock.unlockText, kTrickHeadline);
  SetActive(unlock.trickArea, true);
  const TricksConfig& tricks = ConfigLibrary::RequireConfig<TricksConfig>(TypeName());
  for (int i = 0; i < tricks.Count(); ++i) {
    const TricksConfig::TrickData& trick = tricks.GetTrick(i);
    if (trick.IsAvailable()) continue;
    unlockedTrickIndex = i;
    if (unlock.unlockBtn) unlock.unlockBtn->SetInteractable(true);
    trick.SetAvailable();
    SetText(unlock.trickName, trick.name);
    if (unlock.trickIcon) {
      // A missing picture has been named in the log; a blank tile in its place says nothing.
      unlock.trickIcon->sprite = engine::Resources::Load<engine::ui::Sprite>(trick.unlockedIcon);
      SetActive(unlock.trickIcon, static_cast<bool>(unlock.trickIcon->sprite));
    }
    return true;
  }
  return false;
}

// Placement and indices are copied into the callbacks, so the events they report describe this
// offer even if the fields have changed by the time they fire.
std::shared_ptr<kits::AdRequest> SkinUnlockViewController::VideoRequest() {
  const bool skin = OffersSkin();
  const std::string placement(skin ? kSkinPlacement : kTrickPlacement);
  kits::Parameters offer;
  if (skin) {
    offer.Set("Character", unlockedCharIndex);
    offer.Set("Skin", unlockedSkinIndex);
  } else {
    offer.Set("Trick", unlockedTrickIndex);
  }
  auto request = std::make_shared<kits::AdRequest>();
  request->SetPlacement(placement);
  request->eventParameters = offer;
  // The video may outlive the screen; its reward reaches this controller only while it is
  // there.
  engine::Ref<SkinUnlockViewController> self(this);
  // Game time stands still while the video plays. The hidden and failedToDisplay callbacks and
  // GrantReward each set the scale back to 1, so whichever comes first starts the game again.
  request->displayed.Add([placement, offer](const std::string&) {
    kits::Parameters start = offer;
    start.Set("RV Start", placement);
    kits::KitHost::Require().Publisher().RewardVideoStart(std::move(start));
    AdEvent(Action::Show, placement);
    engine::Time::SetTimeScale(0.0f);
  });
  request->rewardReceived.Add([self](const std::string&, const kits::AdReward&) {
    if (self) self->GrantReward();
  });
  // The claim stays off: the continue button, shown whenever videos are asked for, is the
  // way on.
  request->failedToDisplay.Add([placement](const std::string&, int) {
    AdEvent(Action::FailedShow, placement);
    engine::Time::SetTimeScale(1.0f);
  });
  // Needed besides the reset in GrantReward: a video closed without a reward never gets there, and
  // time would stay at 0.
  request->hidden.Add([](const std::string&) { engine::Time::SetTimeScale(1.0f); });
  request->clicked.Add([placement](const std::string&) { AdEvent(Action::Clicked, placement); });
  return request;
}

void SkinUnlockViewController::Claim() {
  // The first claim is free and goes straight to the reward. GrantReward then sets this flag, so
  // the next claim asks for a video.
  if (!PrefsManager::ShowSkinAd()) {
    GrantReward();
    return;
  }
  std::shared_ptr<kits::AdRequest> request = VideoRequest();
  // Switched off before the request goes out, so a second press cannot ask for another video for
  // the same offer.
  if (RequiredView().unlockBtn) RequiredView().unlockBtn->SetInteractable(false);
  Pulse(false);
  kits::KitHost::Require().Publisher().ShowRewardedVideo(request, -1);
}

void SkinUnlockViewController::GrantReward() {
  // Only an offer shown on screen can be paid for.
  if (unlockedCharIndex < 0 && unlockedTrickIndex < 0) return;
  engine::Time::SetTimeScale(1.0f);
  // The bar starting again and what it paid for are one moment of the save: a kill in between
  // must not empty the bar and forget the reward.
  engine::Store::Batch reward(PrefsManager::Store());
  PrefsManager::SetShowSkinAd(true);
  PrefsManager::SetSkinUnlockProgress(0.0f);
  kits::Parameters end;
  std::string_view placement;
  if (OffersSkin()) {
    const SkinsConfig& skins = ConfigLibrary::RequireConfig<SkinsConfig>(TypeName());
    // A claimed skin is also put on, by storing it as the selection, while a trick is only
    // unlocked. Both lookups throw for a position outside the catalogue, so the indices must be
    // the pair OfferSkin stored.
    skins.GetCharacter(unlockedCharIndex).GetSkin(unlockedSkinIndex).Unlock();
    PrefsManager::SetSelectedCharacterIndex(unlockedCharIndex);
    PrefsManager::SetSelectedSkinIndex(unlockedSkinIndex);
    placement = kSkinPlacement;
    end.Set("RV End", std::string(placement));
    end.Set("Character", unlockedCharIndex);
    end.Set("Skin", unlockedSkinIndex);
  } else {
    ConfigLibrary::RequireConfig<TricksConfig>(TypeName()).GetTrick(unlockedTrickIndex).Unlock();
    placement = kTrickPlacement;
    end.Set("RV End", std::string(placement));
    end.Set("Trick", unlockedTrickIndex);
  }
  kits::KitHost::Require().Publisher().RewardVideoEnd(std::move(end));
  AdEvent(Action::RewardReceived, placement);
  RequiredView().Hide();
}

// The entry stays available, as it has been since it was shown. The new-skin flag raised here is
// cleared when the skins menu opens.
void SkinUnlockViewController::Decline() {
  RequiredView().Hide();
  engine::Store::Batch declined(PrefsManager::Store());
  PrefsManager::SetSkinUnlockProgress(0.0f);
  PrefsManager::SetNewSkin(true);
}
