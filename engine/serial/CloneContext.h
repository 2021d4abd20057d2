#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Object;
class Registry;

// State of copying a hierarchy: which copy stands for which original, so that references
// between the originals become references between the copies. Anything outside the copied
// hierarchy (assets, other scene objects) stays shared.
class CloneContext {
 public:
  explicit CloneContext(const Registry& registry) : registry(registry) {}

  const Registry& registry;

  // Room for `count` mappings, so that a large hierarchy is not rehashed as it is copied.
  void Reserve(size_t count) {
    if (count * 2 > slots_.size()) Rehash(count * 2);
  }
  void Map(const Object& original, Object& copy) {
    if ((used_ + 1) * 2 > slots_.size()) Rehash(slots_.size() * 2);
    Slot& slot = slots_[SlotOf(&original)];
    if (slot.original == nullptr) ++used_;
    slot = Slot{&original, &copy};
  }
  Object* CopyOf(Object* original) const {
    if (original == nullptr || slots_.empty()) return original;
    const Slot& slot = slots_[SlotOf(original)];
    return slot.original != nullptr ? slot.copy : original;
  }

 private:
  // Open addressing in a power-of-two table kept at most half full: a copy maps every object
  // and component of a stage, thousands of them, and a node per mapping cost more than the
  // copy itself.
  struct Slot {
    const Object* original = nullptr;
    Object* copy = nullptr;
  };

  // The slot holding `original`, or the empty one where it would go.
  size_t SlotOf(const Object* original) const {
    const size_t mask = slots_.size() - 1;
    // Fibonacci hashing: the product's high bits mix every bit of the address, so objects
    // allocated at a regular stride still spread over the whole table.
    const uint64_t mixed =
        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(original)) * UINT64_C(0x9E3779B97F4A7C15);
    size_t at = static_cast<size_t>(mixed >> shift_);
    while (slots_[at].original != nullptr && slots_[at].original != original)
      at = (at + 1) & mask;
    return at;
  }

  void Rehash(size_t wanted) {
    size_t size = 16;
    shift_ = 60;
    while (size < wanted) {
      size *= 2;
      --shift_;
    }
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(size, Slot{});
    for (const Slot& slot : old)
      if (slot.original != nullptr) slots_[SlotOf(slot.original)] = slot;
  }

  std::vector<Slot> slots_;
  size_t used_ = 0;
  int shift_ = 60;  // 64 less the table's size in bits
};

}  // namespace engine
