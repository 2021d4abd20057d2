#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace engine::test {

// What a program run through the shell said and how it ended.
struct Outcome {
  int status = -1;     // the exit status; -1 when it did not exit on its own
  std::string output;  // stdout and stderr together
};

// Runs `command` as a shell would, with stderr folded into stdout.
inline Outcome RunCommand(const std::string& command) {
  Outcome outcome;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
  if (!pipe) return outcome;
  std::array<char, 4096> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe.get()) != nullptr) {
    outcome.output += buffer.data();
  }
  const int raw = pclose(pipe.release());
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return outcome;
}

}  // namespace engine::test
