/*
 * Reads memory figures from Linux's /proc and glibc, and trims glibc's heap.
 */
#include "engine/platform/ProcessMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <fstream>
#include <sstream>
#include <string>

namespace engine {

int64_t ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) != 0) continue;
    // The label is 6 characters; extraction then skips the padding and stops before the unit.
    std::istringstream fields(line.substr(6));
    int64_t kb = 0;
    fields >> kb;
    return kb;
  }
  return 0;
}

int64_t HeapKilobytes() {
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  // uordblks leaves out blocks served by mmap; hblkhd adds them.
  return static_cast<int64_t>((info.uordblks + info.hblkhd) / 1024);
#else
  return 0;
#endif
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace engine
