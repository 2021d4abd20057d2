#pragma once

#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/GameEvents.h"
#include "game/core/ILifeCycle.h"

// Owns one screen's view: wires its buttons, answers bus records and updates it. Concrete
// controllers call the base Init first (it subscribes and hides the view) and then show the
// view themselves when their screen is visible from the start.
template <typename T>
class UIController : public engine::Component, public ILifeCycle {
 public:
  engine::Ref<T> view;

  T* View() const { return view.Get(); }

  void Init() override {
    SubscribeToGameEvents();
    RequiredView().Hide();
  }
  void Discard() override {}

 protected:
  virtual void SubscribeToGameEvents() {}

  // Handlers live as long as the controller; the next scene's fresh bus ends them anyway.
  template <typename Record, typename Derived>
  void Listen(void (Derived::*handler)(const Record&)) {
    Derived* self = static_cast<Derived*>(this);
    GameEvents::Receive<Record>()
        .Subscribe([self, handler](const Record& record) { (self->*handler)(record); })
        .AddTo(*this);
  }

  // A controller without its view is a fault of the scene, named here rather than crashing.
  T& RequiredView() const {
    if (!view) throw std::runtime_error(TypeName() + ": view is not set");
    return *view;
  }

  template <typename Derived, typename Builder>
  static void DescribeController(Builder& type) {
    type.Field("view", static_cast<engine::Ref<T> Derived::*>(&UIController::view));
  }
};
