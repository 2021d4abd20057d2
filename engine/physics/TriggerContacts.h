#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"

namespace engine::detail {

// A collider with a rigid body (the mover) seen touching another collider through a trigger in
// this step: still overlapping at the end of the step, or only crossed by the mover's sweep.
struct TriggerObservation {
  Collider* mover;
  Collider* other;
  bool overlapping;
};

struct TriggerEvent {
  bool enter;
  Ref<Collider> mover;
  Ref<Collider> other;
};

// The set of touching pairs from one step to the next, and the enters and exits that changes to
// it make. A pair is one contact whichever side saw it.
class TriggerContacts {
 public:
  // Observations come in the order their enters should be delivered; the result holds the
  // exits (in pair order) and then the enters (in observation order).
  std::vector<TriggerEvent> Update(const std::vector<TriggerObservation>& observations);
  // Ends every contact of the collider without an exit.
  void Forget(const Collider& collider);
  // Ends contacts whose colliders are gone.
  void ForgetDead();
  size_t Count() const { return contacts_.size(); }
  bool Touching(const Collider& a, const Collider& b) const;

 private:
  using Key = std::pair<uint64_t, uint64_t>;
  struct Contact {
    Ref<Collider> mover;
    Ref<Collider> other;
    bool seen = false;
  };
  static Key KeyOf(const Collider& a, const Collider& b);

  std::map<Key, Contact> contacts_;
};

}  // namespace engine::detail
