/*
 * Gives each test its own folder under the system's temporary directory, deleted with its contents
 * when the object goes. Two helpers read and write whole files as raw bytes and throw when a file
 * cannot be opened.
 */
#include "engine/store/support/TempDir.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace engine::store_test {

TempDir::TempDir() {
  // pid, a counter and a random part: parallel test processes and reruns never share a folder.
  static std::atomic<int> counter{0};
  std::random_device random;
  const std::string name = "axel-store-" + std::to_string(::getpid()) + "-" +
                           std::to_string(counter++) + "-" + std::to_string(random());
  path_ = std::filesystem::temp_directory_path() / name;
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error_code, remove_all reports failure without throwing; an exception leaving a
  // destructor would end the process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  // Stream buffer iterators skip no whitespace, so the bytes arrive unchanged; an empty file gives
  // an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace engine::store_test
