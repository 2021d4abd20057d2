#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
// The browser build's standard library still ships coroutines under their draft name.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
}  // namespace std
#endif
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

namespace detail {
struct RoutineTask;
}

// A timed sequence written as a coroutine:
//
//   Routine Blink() {
//     co_await WaitSeconds(0.5f);
//     Hide();
//     co_await NextFrame();
//   }
//
// Started with Component::StartRoutine, or awaited inside another routine (which then goes on
// when the inner one ends, in the same frame).
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle finished) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { failure = std::current_exception(); }

    std::coroutine_handle<> continuation;
    std::exception_ptr failure;
    detail::RoutineTask* task = nullptr;
  };

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle_); }

  // Awaiting a routine runs it inside the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume();

 private:
  friend class RoutineScheduler;
  Handle Release() { return std::exchange(handle_, {}); }
  Handle handle_;
};

// What a caller keeps to stop a routine it started. Empty handles and handles of routines that
// have ended are harmless to stop.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool IsRunning() const;
  void Reset() { task_.reset(); }

 private:
  friend class RoutineScheduler;
  friend class Component;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : task_(std::move(task)) {}
  std::weak_ptr<detail::RoutineTask> task_;
};

namespace detail {

enum class WaitKind { None, GameTime, RealTime, Frame, Predicate };

struct Wait {
  WaitKind kind = WaitKind::None;
  double until = 0.0;
  uint64_t afterFrame = 0;
  std::function<bool()> predicate;
};

// Parks the awaiting coroutine with the given wait on its task.
void Park(std::coroutine_handle<Routine::promise_type> waiting, Wait wait);

template <typename Derived>
struct WaitAwaiter {
  void await_suspend(std::coroutine_handle<Routine::promise_type> waiting) {
    Park(waiting, static_cast<Derived*>(this)->MakeWait());
  }
  void await_resume() const noexcept {}
};

}  // namespace detail

// Seconds of game time: a time scale of 0 holds the routine, 0.5 makes it wait twice as long.
struct WaitSeconds : detail::WaitAwaiter<WaitSeconds> {
  explicit WaitSeconds(float seconds) : seconds(seconds) {}
  bool await_ready() const noexcept { return false; }
  detail::Wait MakeWait() const;
  float seconds;
};

// Seconds of real time, regardless of the time scale (menus shown while the game is paused).
struct WaitRealSeconds : detail::WaitAwaiter<WaitRealSeconds> {
  explicit WaitRealSeconds(float seconds) : seconds(seconds) {}
  bool await_ready() const noexcept { return false; }
  detail::Wait MakeWait() const;
  float seconds;
};

// Resumes in the routine phase of the next frame.
struct NextFrame : detail::WaitAwaiter<NextFrame> {
  bool await_ready() const noexcept { return false; }
  detail::Wait MakeWait() const;
};

// Goes on at once when the condition already holds, else in the first routine phase where it
// does.
struct WaitUntil : detail::WaitAwaiter<WaitUntil> {
  explicit WaitUntil(std::function<bool()> condition) : condition(std::move(condition)) {}
  bool await_ready() const { return condition(); }
  detail::Wait MakeWait() const;
  std::function<bool()> condition;
};

struct WaitWhile : detail::WaitAwaiter<WaitWhile> {
  explicit WaitWhile(std::function<bool()> condition) : condition(std::move(condition)) {}
  bool await_ready() const { return !condition(); }
  detail::Wait MakeWait() const;
  std::function<bool()> condition;
};

}  // namespace engine
