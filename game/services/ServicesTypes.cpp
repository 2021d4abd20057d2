/*
 * Registers the services' components, records and enumerations under the names documents use, and
 * gives a running engine its kit host, with the services' static state cleared and attached to it
 * in that order.
 */
#include "game/services/ServicesTypes.h"

#include "engine/core/Engine.h"
#include "engine/serial/Registry.h"
#include "game/services/AdShowcase.h"
#include "game/services/SDKInitializer.h"
#include "kits/core/KitHost.h"
#include "kits/publisher/PublisherKit.h"

void RegisterServicesTypes(engine::Registry& registry) {
  registry.RegisterEnum<kits::AttributionEnvironment>(
      "SDKInitializer.AttributionEnvironment",
      {{"Sandbox", kits::AttributionEnvironment::Sandbox},
       {"Production", kits::AttributionEnvironment::Production}});
  registry.RegisterEnum<kits::BannerPosition>(
      "SDKInitializer.BannerPosition", {{"TopCenter", kits::BannerPosition::TopCenter},
                                        {"BottomCenter", kits::BannerPosition::BottomCenter}});
  registry.RegisterRecord<SDKInitializer::AdIds>("SDKInitializer.AdIds");
  registry.RegisterRecord<SDKInitializer::AttributionEvents>("SDKInitializer.AttributionEvents");
  registry.RegisterComponent<SDKInitializer>("SDKInitializer");
  registry.RegisterComponent<AdShowcase>("AdShowcase");
}

void InstallServices(engine::Engine& engine, const std::filesystem::path& dataDirectory,
                     bool askConsent) {
  kits::KitHost& host = kits::KitHost::Install(engine, {.dataDirectory = dataDirectory});
  // The host must exist by now, because EventsSubscription attaches to its publisher kit. The
  // queues are emptied first, so events left by an earlier program in the same process do not go
  // out through the new kits.
  SDKInitializer::ResetProgramState();
  SDKInitializer::EventsSubscription();
  if (askConsent) {
    // Asked once the publisher kit is up, over whatever the player sees first.
    host.Publisher().AskConsentOnStart();
  }
}
