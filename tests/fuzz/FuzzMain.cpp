// The libFuzzer program of every target: axel_fuzz_<name> runs the target of that name, so
// the four programs are one source.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "fuzz/FuzzTargets.h"

namespace {
int (*g_run)(const std::uint8_t*, std::size_t) = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** argv) {
  // Every refused document is an error line; printing millions of them is most of the time.
  engine::Log::SetLevel(engine::LogLevel::Off);
  const std::string program = std::filesystem::path((*argv)[0]).filename().string();
  for (const engine::fuzz::Target& target : engine::fuzz::Targets()) {
    if (program == "axel_fuzz_" + std::string(target.name)) g_run = target.run;
  }
  if (g_run == nullptr) {
    std::fprintf(stderr, "%s: not the name of a fuzz target\n", program.c_str());
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return g_run(data, size);
}
