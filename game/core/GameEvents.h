#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/Observable.h"
#include "engine/rx/RecordName.h"

class Activity;
class Obstacle;
class SkaterBase;

// The game's typed event bus. Each record below is published by value and every current
// receiver of exactly that type gets it before Publish returns, in the order they subscribed;
// a handler may publish again, and that delivery finishes first. The bus is made afresh by
// Init when the game scene loads, which ends every subscription of the scene before.
class GameEvents {
 public:
  // Lifecycle of the activities. `Activity` is empty where the publisher has none to name;
  // receivers decide by their own state.
  struct ActivityPrepare {
    engine::Ref<::Activity> Activity;
    template <typename F>
    void TraceFields(F& f) const {
      f.AddType("Activity", Activity);
    }
  };
  struct ActivityPrepareComplete {
    engine::Ref<::Activity> Activity;
    template <typename F>
    void TraceFields(F& f) const {
      f.AddType("Activity", Activity);
    }
  };
  struct ActivityStart {
    engine::Ref<::Activity> Activity;
    template <typename F>
    void TraceFields(F& f) const {
      f.AddType("Activity", Activity);
    }
  };
  struct ActivitySatisfied {
    engine::Ref<::Activity> Activity;
    template <typename F>
    void TraceFields(F& f) const {
      f.AddType("Activity", Activity);
    }
  };
  struct ActivityComplete {
    engine::Ref<::Activity> Activity;
    template <typename F>
    void TraceFields(F& f) const {
      f.AddType("Activity", Activity);
    }
  };
  struct ActivityProgress {
    engine::Ref<::Activity> Activity;
    float Progress = 0.0f;
    template <typename F>
    void TraceFields(F& f) const {
      f.AddType("Activity", Activity);
      f.Add("Progress", Progress);
    }
  };

  // Screens.
  struct OBSetup {};
  struct ShowHome {};
  struct ShowSkinsMenu {};
  struct ShowTricksMenu {};
  struct ShowLeaderboard {};
  struct PlayerSkinChanged {};
  struct OBTriggerReached {
    int Index = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("Index", Index);
    }
  };

  // On the ice. Move index: 0 spin, 1 jump, 2 crouch.
  struct ButtonPressed {
    int index = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("index", index);
    }
  };
  struct ObstacleReached {
    engine::Ref<::Obstacle> Obstacle;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("Obstacle", Obstacle);
    }
  };
  struct EndLevelText {
    int levelIndex = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("levelIndex", levelIndex);
    }
  };
  // 0 perfect, 1 good, 2 average (also a stumble), 3 fall.
  struct ShowReaction {
    int index = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("index", index);
    }
  };
  struct UpdateMultPointsBar {
    int MaxValue = 0;
    int Value = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("MaxValue", MaxValue);
      f.Add("Value", Value);
    }
  };
  // Signed change of the gem balance.
  struct AddToWallet {
    int Amount = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("Amount", Amount);
    }
  };
  struct EndSpinTap {};
  // A gem taken on the ice (its pay arrives as AddToWallet, like every other).
  struct GemPickedUp {
    int Value = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("Value", Value);
    }
  };
  struct UpdatedWallet {
    int Balance = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("Balance", Balance);
    }
  };
  struct FinishLineReached {};
  // An obstacle's melons burst (once for all of them); the player threw the partner.
  struct MelonsSplashed {};
  struct PartnerThrown {};
  struct NewUnlock {
    bool skin = true;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("skin", skin);
    }
  };
  struct OnFinalJump {};
  struct PlayerNameChanged {
    std::string NewName;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("NewName", NewName);
    }
  };
  struct MoveStarted {
    engine::Ref<SkaterBase> Skater;
    int Index = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("Skater", Skater);
      f.Add("Index", Index);
    }
  };
  struct MoveEnded {
    engine::Ref<SkaterBase> Skater;
    int Index = 0;
    template <typename F>
    void TraceFields(F& f) const {
      f.Add("Skater", Skater);
      f.Add("Index", Index);
    }
  };
  struct CouplesStart {};
  struct CouplesEnd {};

  using PublishedEventListener = std::function<void(std::type_index recordType)>;

  // A fresh broker; Notifiers is emptied and every earlier subscription ends.
  static void Init();
  // Ends every subscription and forgets the broker.
  static void Dispose();
  static bool IsInitialized() { return broker_ != nullptr; }
  static engine::rx::MessageBroker* Broker() { return broker_.get(); }
  // Each record type Receive was asked for since the last Init, once, in first-asked order.
  static const std::vector<std::type_index>& Notifiers() { return notifiers_; }

  // Dropped without a word when there is no bus.
  template <typename T>
  static void Publish(const T& message) {
    if (publishedListenerCount_.load(std::memory_order_acquire) > 0) [[unlikely]] {
      NotifyPublished(typeid(T));
    }
    if (broker_ == nullptr) return;
    PublishScope scope;
    broker_->Publish(message);
  }

  // The stream of T on the live bus. Without one (before the game scene's first step, or after
  // Dispose) there is nothing to subscribe to, and asking is a start-up order fault: it fails
  // with a message naming the record.
  template <typename T>
  static engine::rx::Observable<T> Receive() {
    Note(typeid(T));
    if (broker_ == nullptr) {
      throw std::logic_error("GameEvents.Receive<" + engine::rx::RecordName<T>::Get() +
                             ">: the event bus is not initialised");
    }
    return broker_->Receive<T>();
  }

  // Sees the type of every record at the start of its Publish, bus or no bus. Adding and
  // removing are atomic, so tools may attach from another thread; the id removes the listener.
  static uint64_t AddPublishedEvent(PublishedEventListener listener);
  static bool RemovePublishedEvent(uint64_t id);

 private:
  using ListenerList = std::vector<std::pair<uint64_t, PublishedEventListener>>;

  // Keeps a broker disposed during one of its own deliveries alive until the outermost
  // delivery has returned.
  struct PublishScope {
    PublishScope() { ++publishing_; }
    ~PublishScope() {
      if (--publishing_ == 0 && !retired_.empty()) retired_.clear();
    }
    PublishScope(const PublishScope&) = delete;
    PublishScope& operator=(const PublishScope&) = delete;
  };

  static void Note(std::type_index type);
  static void NotifyPublished(std::type_index type);

  inline static std::unique_ptr<engine::rx::MessageBroker> broker_;
  inline static std::vector<std::unique_ptr<engine::rx::MessageBroker>> retired_;
  inline static int publishing_ = 0;
  inline static std::vector<std::type_index> notifiers_;
  inline static std::atomic<std::shared_ptr<const ListenerList>> listeners_;
  // Lets Publish skip the listener list without touching the shared pointer.
  inline static std::atomic<int> publishedListenerCount_{0};
  inline static std::atomic<uint64_t> nextListenerId_{1};
};
