/*
 * Builds the service kits for one engine and runs the work they put off. AfterFrames and
 * AfterRealSeconds fill one pending list, where an entry carries a frame and a real time that must
 * both be reached. OnAdvance takes out and runs what is due, and OnFrameEnd flushes the recorder.
 */
#include "kits/core/KitHost.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "kits/ads/AdPresenter.h"
#include "kits/attribution/AttributionKit.h"
#include "kits/attribution/PurchaseVerifier.h"
#include "kits/cloud/CloudKit.h"
#include "kits/core/AnalyticsRecorder.h"
#include "kits/dialogs/Dialogs.h"
#include "kits/mediation/MediationKit.h"
#include "kits/progression/ProgressionKit.h"
#include "kits/publisher/PublisherKit.h"
#include "kits/remoteconfig/RemoteConfig.h"
#include "kits/social/SocialKit.h"

namespace kits {

// Members are built in the order the header declares them: settings_ comes first because the
// generator, recorder and remote values read it. The kits receive a host still under construction,
// so their constructors can use just the members built before them.
KitHost::KitHost(KitSettings settings)
    : settings_(std::move(settings)),
      random_(settings_.seed),
      recorder_(std::make_unique<AnalyticsRecorder>(settings_.dataDirectory)),
      remote_(std::make_unique<RemoteConfig>(settings_.dataDirectory)),
      ads_(std::make_unique<AdPresenter>(*this)),
      dialogs_(std::make_unique<Dialogs>(*this)),
      mediation_(std::make_unique<MediationKit>(*this)),
      publisher_(std::make_unique<PublisherKit>(*this)),
      social_(std::make_unique<SocialKit>(*this)),
      cloud_(std::make_unique<CloudKit>(*this)),
      progression_(std::make_unique<ProgressionKit>(*this)),
      attribution_(std::make_unique<AttributionKit>(*this)),
      purchases_(std::make_unique<PurchaseVerifier>(*this)) {}

KitHost::~KitHost() = default;

KitHost& KitHost::Install(engine::Engine& engine, KitSettings settings) {
  // An existing host keeps its own settings; the ones passed in are dropped.
  if (KitHost* existing = engine.GetSystem<KitHost>()) return *existing;
  return engine.AddSystem(std::make_unique<KitHost>(std::move(settings)), kOrder);
}

KitHost* KitHost::Current() {
  engine::Engine* engine = engine::Engine::Current();
  return engine != nullptr ? engine->GetSystem<KitHost>() : nullptr;
}

KitHost& KitHost::Require() {
  KitHost* host = Current();
  if (host == nullptr) throw std::runtime_error("the service kits are not installed");
  return *host;
}

void KitHost::AfterFrames(int frames, std::function<void()> work) {
  // Counts below 1 become 1. Queued in frame 100, a count of 3 falls due in frame 103.
  const uint64_t due = engine::Time::FrameCount() + static_cast<uint64_t>(frames < 1 ? 1 : frames);
  // A real time of 0.0 leaves the frame as the deciding condition.
  pending_.push_back({due, 0.0, std::move(work)});
}

void KitHost::AfterRealSeconds(double seconds, std::function<void()> work) {
  // Never in this frame's phase, even for no wait: "later" always means a later frame.
  pending_.push_back(
      {engine::Time::FrameCount() + 1, engine::Time::RealTime() + seconds, std::move(work)});
}

void KitHost::OnAdvance() {
  const uint64_t frame = engine::Time::FrameCount();
  const double now = engine::Time::RealTime();
  std::vector<std::function<void()>> due;
  // Due work is moved out before any of it runs, because a job may queue another, and growing
  // pending_ while it is being walked would break the loop.
  std::erase_if(pending_, [&](Pending& entry) {
    // The small tolerance keeps rounding in the added seconds from delaying work by a frame.
    if (entry.frame > frame || entry.realTime > now + 1e-9) return false;
    due.push_back(std::move(entry.work));
    return true;
  });
  for (auto& work : due)
    engine::CallGuarded(nullptr, "a service kit", work);
}

void KitHost::OnFrameEnd() {
  recorder_->Flush();
}

}  // namespace kits
