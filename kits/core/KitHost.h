#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/Engine.h"

namespace kits {

class AnalyticsRecorder;
class RemoteConfig;
class MediationKit;
class PublisherKit;
class SocialKit;
class CloudKit;
class ProgressionKit;
class AttributionKit;
class PurchaseVerifier;
class AdPresenter;
class Dialogs;

struct KitSettings {
  // Where analytics.db and remote_config.json live; empty keeps the log in memory and uses
  // the default remote values (tests, a run without a data directory).
  std::filesystem::path dataDirectory;
  // Seed of the kits' own random draws (ad fill), kept apart from the game's generator so
  // that ads never change how a seeded run plays.
  uint64_t seed = 1;
};

// Owns the service kits of one running engine and gives them their turn in the frame: work a
// kit finishes "later" (an initialisation, an ad load) completes in the advance phase of a
// later frame, and the analytics of a frame are written in one batch at its end, so play never
// waits on the disk. Added to the engine as a system; lives and dies with it.
class KitHost final : public engine::EngineSystem {
 public:
  // After the routines and stream timers, before the tweens.
  static constexpr int kOrder = engine::SystemOrder::kTimers + 50;

  explicit KitHost(KitSettings settings);
  ~KitHost() override;
  KitHost(const KitHost&) = delete;
  KitHost& operator=(const KitHost&) = delete;

  // Adds a host to the engine; the one already there when it has one.
  static KitHost& Install(engine::Engine& engine, KitSettings settings = {});
  // The running engine's host, or nullptr.
  static KitHost* Current();
  // The running engine's host; fails with a message when there is none.
  static KitHost& Require();

  // Runs `work` in the advance phase `frames` frames from now (1: the next frame).
  void AfterFrames(int frames, std::function<void()> work);
  // Runs `work` in the first advance phase at least `seconds` of real time from now: ads load
  // and count down while the game's time stands still behind them.
  void AfterRealSeconds(double seconds, std::function<void()> work);

  const KitSettings& Settings() const { return settings_; }
  std::mt19937_64& Random() { return random_; }

  AnalyticsRecorder& Recorder() { return *recorder_; }
  RemoteConfig& Remote() { return *remote_; }
  MediationKit& Mediation() { return *mediation_; }
  PublisherKit& Publisher() { return *publisher_; }
  SocialKit& Social() { return *social_; }
  CloudKit& Cloud() { return *cloud_; }
  ProgressionKit& Progression() { return *progression_; }
  AttributionKit& Attribution() { return *attribution_; }
  PurchaseVerifier& Purchases() { return *purchases_; }
  AdPresenter& Ads() { return *ads_; }
  Dialogs& Dialog() { return *dialogs_; }

  void OnAdvance() override;
  void OnFrameEnd() override;

 private:
  struct Pending {
    uint64_t frame;
    double realTime;
    std::function<void()> work;
  };

  KitSettings settings_;
  std::mt19937_64 random_;
  std::vector<Pending> pending_;
  std::unique_ptr<AnalyticsRecorder> recorder_;
  std::unique_ptr<RemoteConfig> remote_;
  std::unique_ptr<AdPresenter> ads_;
  std::unique_ptr<Dialogs> dialogs_;
  std::unique_ptr<MediationKit> mediation_;
  std::unique_ptr<PublisherKit> publisher_;
  std::unique_ptr<SocialKit> social_;
  std::unique_ptr<CloudKit> cloud_;
  std::unique_ptr<ProgressionKit> progression_;
  std::unique_ptr<AttributionKit> attribution_;
  std::unique_ptr<PurchaseVerifier> purchases_;
};

}  // namespace kits
