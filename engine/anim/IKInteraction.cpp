/*
 * Drives the weights of TwoBoneIK chains through a timed cycle of blending in, holding and
 * blending out, with one record per effector name. StartInteraction finds the chain and fills the
 * record; the stop, pause and resume calls only change its phase or its paused flag. Advance does
 * the timed work, moving each weight by the frame's time and pushing weight and target to the
 * chain, so it has to run before the chains are solved. End returns a record to idle and lets go
 * of its chain; the record itself stays in the list for the next start.
 */
#include "engine/anim/IKInteraction.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/TwoBoneIK.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The finite test comes first because a NaN would slip through std::max. An infinite or negative
// time becomes 0, which makes that blend instant.
float Duration(float seconds) {
  return std::isfinite(seconds) ? std::max(seconds, 0.0f) : 0.0f;
}

}  // namespace

IKInteraction::Interaction* IKInteraction::Find(std::string_view effector) {
  for (Interaction& interaction : interactions_) {
    if (interaction.effector == effector) return &interaction;
  }
  return nullptr;
}

const IKInteraction::Interaction* IKInteraction::Find(std::string_view effector) const {
  return const_cast<IKInteraction*>(this)->Find(effector);
}

bool IKInteraction::StartInteraction(std::string_view effector, Ref<Transform> target,
                                     float blendInTime, float blendOutTime, float holdTime) {
  if (!target) {
    Log::Warning("cannot start interaction of '" + std::string(effector) + "': no target", this);
    return false;
  }
  Interaction* interaction = Find(effector);
  // A known effector keeps its record, and with it the present weight. The search by name runs
  // again only when the chain reference is empty; the first chain that matches wins.
  if (interaction == nullptr || !interaction->chain) {
    TwoBoneIK* chain = nullptr;
    for (TwoBoneIK* candidate : gameObject()->GetComponentsInChildren<TwoBoneIK>(true)) {
      if (candidate->effector == effector) {
        chain = candidate;
        break;
      }
    }
    if (chain == nullptr) {
      Log::Warning(
          "cannot start interaction: no IK chain has effector '" + std::string(effector) + "'",
          this);
      return false;
    }
    if (interaction == nullptr) {
      // push_back may move the records, so the pointer is taken from back() afterwards.
      interactions_.push_back(Interaction{});
      interaction = &interactions_.back();
      interaction->effector = std::string(effector);
    }
    interaction->chain = chain;
  }
  interaction->target = target;
  interaction->blendInTime = Duration(blendInTime);
  interaction->blendOutTime = Duration(blendOutTime);
  // A hold time of 0 is kept and starts the blend-out as soon as the weight is full. Negative, NaN
  // and infinite times all mean hold until stopped.
  interaction->holdTime = std::isfinite(holdTime) && holdTime >= 0.0f ? holdTime : kUntilStopped;
  interaction->held = 0.0f;
  // The weight is left alone, so a restart during a blend-out at 0.4 climbs the remaining 0.6, in
  // 0.6 of the blend-in time.
  interaction->phase = Phase::BlendingIn;
  interaction->paused = false;
  interaction->chain->target = target;
  // A chain's own weight starts at 1, so without this a solve before the next Advance would snap
  // the limb onto the target.
  interaction->chain->SetWeight(interaction->weight);
  return true;
}

void IKInteraction::StopInteraction(std::string_view effector) {
  if (Interaction* interaction = Find(effector); interaction && interaction->phase != Phase::Idle) {
    // The paused flag stays as it is, so an interaction stopped while paused begins to fade once
    // it is resumed.
    interaction->phase = Phase::BlendingOut;
  }
}

void IKInteraction::PauseInteraction(std::string_view effector) {
  if (Interaction* interaction = Find(effector); interaction && interaction->phase != Phase::Idle) {
    interaction->paused = true;
  }
}

void IKInteraction::ResumeInteraction(std::string_view effector) {
  if (Interaction* interaction = Find(effector)) interaction->paused = false;
}

void IKInteraction::StopAll() {
  for (Interaction& interaction : interactions_) {
    if (interaction.phase != Phase::Idle) interaction.phase = Phase::BlendingOut;
  }
}

void IKInteraction::PauseAll() {
  for (Interaction& interaction : interactions_) {
    if (interaction.phase != Phase::Idle) interaction.paused = true;
  }
}

void IKInteraction::ResumeAll() {
  for (Interaction& interaction : interactions_)
    interaction.paused = false;
}

bool IKInteraction::IsInInteraction(std::string_view effector) const {
  const Interaction* interaction = Find(effector);
  return interaction != nullptr && interaction->phase != Phase::Idle;
}

bool IKInteraction::IsPaused(std::string_view effector) const {
  const Interaction* interaction = Find(effector);
  return interaction != nullptr && interaction->phase != Phase::Idle && interaction->paused;
}

float IKInteraction::Weight(std::string_view effector) const {
  const Interaction* interaction = Find(effector);
  return interaction != nullptr ? interaction->weight : 0.0f;
}

// Clearing the target as well as the weight makes the chain's next Solve put its base pose back
// and stop there. No record is erased, so callers may call this while looping over the list.
void IKInteraction::End(Interaction& interaction) {
  interaction.phase = Phase::Idle;
  interaction.paused = false;
  interaction.weight = 0.0f;
  if (TwoBoneIK* chain = interaction.chain.Get()) {
    chain->SetWeight(0.0f);
    chain->target = nullptr;
  }
}

void IKInteraction::Advance(float deltaTime) {
  const float step = std::isfinite(deltaTime) ? std::max(deltaTime, 0.0f) : 0.0f;
  for (Interaction& interaction : interactions_) {
    if (interaction.phase == Phase::Idle) continue;
    TwoBoneIK* chain = interaction.chain.Get();
    // A hand cannot stay on a target that no longer exists; it goes back to the animation.
    if (chain == nullptr || !interaction.target) {
      End(interaction);
      continue;
    }
    if (!interaction.paused) {
      // Time one phase does not use passes to the next, so timing does not depend on the frame
      // length. With blend-in 0.2, hold 0.1, blend-out 0.4 and one step of 0.4 from weight 0: 0.2
      // is left after blending in, 0.1 after the hold, and the weight ends at 1 - 0.1 / 0.4 =
      // 0.75.
      float left = step;
      if (interaction.phase == Phase::BlendingIn) {
        // The time the missing weight still takes. A blend time of 0 needs 0, so the division
        // below is not reached with a zero divisor.
        const float needed = (1.0f - interaction.weight) * interaction.blendInTime;
        if (left >= needed) {
          left -= needed;
          interaction.weight = 1.0f;
          interaction.phase = Phase::Holding;
        } else {
          interaction.weight += left / interaction.blendInTime;
          left = 0.0f;
        }
      }
      // The negative kUntilStopped skips this, leaving the phase at Holding until a stop call.
      if (interaction.phase == Phase::Holding && interaction.holdTime >= 0.0f) {
        interaction.held += left;
        left = 0.0f;
        if (interaction.held >= interaction.holdTime) {
          left = interaction.held - interaction.holdTime;
          interaction.phase = Phase::BlendingOut;
        }
      }
      if (interaction.phase == Phase::BlendingOut) {
        const float needed = interaction.weight * interaction.blendOutTime;
        if (left >= needed) {
          End(interaction);
          // Going on to the writes below would give the chain back the target End has just
          // cleared.
          continue;
        }
        interaction.weight -= left / interaction.blendOutTime;
      }
    }
    chain->target = interaction.target;
    chain->SetWeight(interaction.weight);
  }
}

void IKInteraction::OnEnable() {
  // Kept so that OnDisable leaves the same system this joined, whatever Current() returns by then.
  system_ = AnimationSystem::Current();
  if (system_ != nullptr) system_->Add(*this);
}

void IKInteraction::OnDisable() {
  if (system_ != nullptr) system_->Remove(*this);
  system_ = nullptr;
  for (Interaction& interaction : interactions_) {
    if (interaction.phase != Phase::Idle) End(interaction);
  }
}

}  // namespace engine
