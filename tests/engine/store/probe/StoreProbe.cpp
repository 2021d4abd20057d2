// A separate process around one store, so tests can check what survives the process ending.
//   store_probe DIR set-int KEY VALUE | set-string KEY VALUE | get-int KEY | get-string KEY
//   store_probe DIR set-int-and-vanish KEY VALUE   (ends without closing anything)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/store/Store.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: store_probe DIR COMMAND KEY [VALUE]\n");
    return 2;
  }
  const std::string_view command = argv[2];
  const std::string_view key = argv[3];
  const char* value = argc > 4 ? argv[4] : "";
  auto store = engine::Store::Open(argv[1]);

  if (command == "set-int" || command == "set-int-and-vanish") {
    const bool written = store->SetInt(key, std::atoi(value));
    std::printf("%s\n", written ? "written" : "failed");
    std::fflush(stdout);
    // Like the OS killing the game: no destructors, no close, no checkpoint.
    if (command == "set-int-and-vanish") std::_Exit(written ? 0 : 1);
    return written ? 0 : 1;
  }
  if (command == "set-string") {
    const bool written = store->SetString(key, value);
    std::printf("%s\n", written ? "written" : "failed");
    return written ? 0 : 1;
  }
  if (command == "get-int") {
    std::printf("%d\n", store->GetInt(key, -1));
    return 0;
  }
  if (command == "get-string") {
    std::printf("%s\n", store->GetString(key, "<absent>").c_str());
    return 0;
  }
  std::fprintf(stderr, "unknown command %s\n", argv[2]);
  return 2;
}
