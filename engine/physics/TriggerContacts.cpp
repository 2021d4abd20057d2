/*
 * Compares the pairs seen in this step with the remembered ones and reports the difference as
 * events. Update drops dead contacts, clears the seen marks, lets the observations create or mark
 * contacts, and then erases whatever stayed unmarked.
 */
#include "engine/physics/TriggerContacts.h"

#include <algorithm>

namespace engine::detail {

TriggerContacts::Key TriggerContacts::KeyOf(const Collider& a, const Collider& b) {
  // Sorting makes the key the same from either side: ids 7 and 3 give (3, 7) both ways.
  return std::minmax(a.InstanceId(), b.InstanceId());
}

std::vector<TriggerEvent> TriggerContacts::Update(
    const std::vector<TriggerObservation>& observations) {
  // Runs first, so a pair with a destroyed collider vanishes without an exit event.
  ForgetDead();
  for (auto& [key, contact] : contacts_) {
    contact.seen = false;
  }

  std::vector<TriggerEvent> enters;
  for (const TriggerObservation& seen : observations) {
    auto [at, created] = contacts_.try_emplace(KeyOf(*seen.mover, *seen.other));
    Contact& contact = at->second;
    if (created) {
      contact.mover = seen.mover;
      contact.other = seen.other;
      // A pair only swept through stays for this step and leaves in the next, so that its
      // exit follows its enter like any other contact's.
      contact.seen = true;
      enters.push_back({true, contact.mover, contact.other});
    } else if (seen.overlapping) {
      // A known pair that was merely swept through gets no mark here, so it exits in this step
      // unless another observation shows it overlapping.
      contact.seen = true;
    }
  }

  std::vector<TriggerEvent> events;
  for (auto at = contacts_.begin(); at != contacts_.end();) {
    if (at->second.seen) {
      ++at;
      continue;
    }
    events.push_back({false, at->second.mover, at->second.other});
    // Erasing invalidates the current iterator, so the loop goes on from the one erase returns.
    at = contacts_.erase(at);
  }
  events.insert(events.end(), enters.begin(), enters.end());
  return events;
}

void TriggerContacts::Forget(const Collider& collider) {
  const uint64_t id = collider.InstanceId();
  std::erase_if(contacts_, [&](const auto& entry) {
    return entry.first.first == id || entry.first.second == id;
  });
}

void TriggerContacts::ForgetDead() {
  std::erase_if(contacts_,
                [](const auto& entry) { return !entry.second.mover || !entry.second.other; });
}

bool TriggerContacts::Touching(const Collider& a, const Collider& b) const {
  return contacts_.contains(KeyOf(a, b));
}

}  // namespace engine::detail
