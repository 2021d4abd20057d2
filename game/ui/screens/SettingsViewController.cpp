#include "game/ui/screens/SettingsViewController.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/serial/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "game/core/Comfort.h"
#include "game/core/Prefs.h"
#include "game/core/PrefsManager.h"
#include "game/skaters/Vibrations.h"
#include "game/ui/ToggleButton.h"
#include "kits/core/KitHost.h"
#include "kits/publisher/PublisherKit.h"

using GameSystem::PrefsManager;

namespace {

// A switch whose stored value acts on something outside the panel.
struct SwitchSetting {
  ToggleButton* toggle;
  bool (*stored)();
  void (*store)(bool);
  void (*apply)(bool);
};

// Applies the stored value at once, whether or not the panel has the switch, so it acts from
// the scene's first frame; a flip applies and stores the new value.
void Bind(const SwitchSetting& setting) {
  const bool on = setting.stored();
  setting.apply(on);
  setting.store(on);
  if (setting.toggle == nullptr) return;
  setting.toggle->OnToggle.AddListener([setting](bool value) {
    setting.apply(value);
    setting.store(value);
  });
  setting.toggle->SetState(on);
}

}  // namespace

void SettingsViewController::Describe(engine::TypeBuilder<SettingsViewController>& type) {
  DescribeController<SettingsViewController>(type);
}

void SettingsViewController::Init() {
  UIController::Init();
  SettingsView& settings = RequiredView();
  ToggleButton* vibration = settings.toggleVibration.Get();
  // A first launch: vibration on. Nothing listens to the switch yet, so only its look changes
  // here; the stored value is applied below.
  if (!PrefsManager::Settings::VibrationChosen()) {
    if (vibration != nullptr) vibration->SetState(true);
    PrefsManager::Settings::SetVibration(true);
  }
  if (settings.btnPrivacy) {
    kits::KitHost* kits = kits::KitHost::Current();
    const bool applies =
        kits != nullptr && kits->Publisher().UserConsentStatus() == kits::ConsentStatus::Applies;
    settings.btnPrivacy->gameObject()->SetActive(applies);
    settings.btnPrivacy->onClick.AddListener([this] { OpenPrivacy(); });
  }
  if (vibration != nullptr) {
    vibration->OnToggle.AddListener([](bool on) {
      Vibrations::canVibrate = on;
      PrefsManager::Settings::SetVibration(on);
    });
    // Applies the stored setting to the haptics before any level plays, and stores it back.
    vibration->SetState(PrefsManager::Settings::Vibration());
  }
  using Settings = PrefsManager::Settings;
  Bind({settings.ToggleSound(), &Settings::Sound, &Settings::SetSound,
        [](bool on) { engine::Audio::SetBusMuted(engine::AudioBus::Effects, !on); }});
  Bind({settings.ToggleMusic(), &Settings::Music, &Settings::SetMusic,
        [](bool on) { engine::Audio::SetBusMuted(engine::AudioBus::Music, !on); }});
  Bind({settings.ToggleReducedMotion(), &Settings::ReducedMotion, &Settings::SetReducedMotion,
        [](bool on) { Comfort::reducedMotion = on; }});
}

void SettingsViewController::OpenPrivacy() {
  PrefsManager::SetDirectToDataControl();
  kits::KitHost::Require().Publisher().ShowConsentDialog();
}
