#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace engine::fuzz {

// Entry points shared by the libFuzzer programs (scripts/fuzz) and the replay test that runs
// the committed corpus and every crash reproducer in the ordinary test build. Each takes any
// bytes; a crash, a leak, undefined behaviour or a broken promise (the store disagreeing with
// its model) aborts the process, which is what both callers look for.
int LoadScene(const std::uint8_t* data, std::size_t size);
int LoadTemplate(const std::uint8_t* data, std::size_t size);
int LoadConfigurationAsset(const std::uint8_t* data, std::size_t size);
int StoreAgainstModel(const std::uint8_t* data, std::size_t size);
int LoadRemoteConfig(const std::uint8_t* data, std::size_t size);
int BuildSoundBank(const std::uint8_t* data, std::size_t size);

struct Target {
  std::string_view name;  // the corpus folder below tests/fuzz/corpus and tests/fuzz/crashes
  int (*run)(const std::uint8_t* data, std::size_t size);
};

std::span<const Target> Targets();

}  // namespace engine::fuzz
