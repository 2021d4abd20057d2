#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::test {

// A content folder of its own (Resources/ and scenes/) below the system's temporary directory,
// pointed at by Resources while it exists and removed afterwards.
class TempContent {
 public:
  TempContent();
  ~TempContent();
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& Dir() const { return dir_; }
  // Writes Resources/<path>.json; the file name as an error line shows it.
  std::string WriteResource(std::string_view path, std::string_view text) const;
  std::string WriteScene(std::string_view name, std::string_view text) const;

 private:
  std::filesystem::path dir_;
};

}  // namespace engine::test
