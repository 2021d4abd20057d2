#pragma once

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

// One live instance per service type, reachable statically. Each scene's service registers in
// its Init and so replaces the previous scene's; a registration reads as none once its
// component is destroyed.
template <typename T>
class Singleton : public engine::Component {
 public:
  static T* Instance() { return instance_.Get(); }

  void OnDestroy() override {
    // A service of a scene going away must not unregister the one that replaced it.
    if (instance_.Get() == static_cast<T*>(this)) DestroySingleton();
  }

 protected:
  // With dontDestroyOnLoad the first instance wins: a later one destroys its own object. The
  // instance already registered is left alone if it registers again.
  void InitializeSingleton(T* instance, bool dontDestroyOnLoad) {
    if (dontDestroyOnLoad && instance_ && instance_.Get() != instance) {
      engine::Destroy(gameObject());
      return;
    }
    instance_.Reset(instance);
    if (dontDestroyOnLoad && instance != nullptr) engine::DontDestroyOnLoad(instance->gameObject());
  }

  virtual void DestroySingleton() { instance_.Reset(); }

 private:
  inline static engine::Ref<T> instance_;
};
