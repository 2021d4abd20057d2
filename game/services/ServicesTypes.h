#pragma once

#include <filesystem>

namespace engine {
class Engine;
class Registry;
}  // namespace engine

// The services' component, records and enumerations, for documents.
void RegisterServicesTypes(engine::Registry& registry);

// Gives a running engine its service kits and attaches the services to them, as a program does
// once before its first scene. `dataDirectory` holds analytics.db and remote_config.json
// (empty: both in memory / defaults). `askConsent` shows the consent dialog on a first start.
void InstallServices(engine::Engine& engine, const std::filesystem::path& dataDirectory,
                     bool askConsent);
