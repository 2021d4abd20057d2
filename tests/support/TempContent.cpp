#include "support/TempContent.h"

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "engine/serial/Resources.h"

namespace engine::test {
namespace {

// Creates missing parent folders, so nested resource paths work, and replaces an earlier file of
// the same name.
std::string Write(const std::filesystem::path& file, std::string_view text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  return file.string();
}

}  // namespace

TempContent::TempContent() {
  // mkdtemp rather than a name made of the pid: pids wrap on a busy machine, and a folder left
  // by a killed process would then be shared with a new one.
  std::string pattern = (std::filesystem::temp_directory_path() / "axel-content-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a content folder from " + pattern);
  dir_ = pattern;
  std::filesystem::create_directories(dir_ / "Resources");
  std::filesystem::create_directories(dir_ / "scenes");
  Resources::SetContentRoot(dir_);
}

TempContent::~TempContent() {
  Resources::UnloadAll();
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

std::string TempContent::WriteResource(std::string_view path, std::string_view text) const {
  return Write(dir_ / "Resources" / (std::string(path) + ".json"), text);
}

std::string TempContent::WriteScene(std::string_view name, std::string_view text) const {
  return Write(dir_ / "scenes" / (std::string(name) + ".json"), text);
}

}  // namespace engine::test
