#pragma once

// Scene services and screen elements are brought up explicitly by their owner, in a fixed
// order, rather than by their own creation hook.
class ILifeCycle {
 public:
  virtual ~ILifeCycle() = default;
  virtual void Init() = 0;
  virtual void Discard() = 0;
};
