#pragma once

#include <cstdint>

namespace engine {

// This process's memory as the system and the C library see it. Each figure is 0 where the
// platform does not say.
//
// The resident set in kilobytes.
int64_t ResidentKilobytes();
// The allocator's bytes in use in kilobytes. Beside the resident set it tells a leak (both
// grow) from memory the allocator keeps for reuse (only the resident set grows).
int64_t HeapKilobytes();
// Hands the allocator's free memory back to the system; does nothing where it cannot.
void ReturnFreedMemory();

}  // namespace engine
