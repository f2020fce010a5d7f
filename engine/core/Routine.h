#pragma once
// Routines: C++20 coroutines that wait seconds of game time, one frame, or an asynchronous result.
//   Routine ShowTutorial() { co_await WaitSeconds{3}; show(); co_await WaitSeconds{4}; hide(); }
#include <coroutine>
#include <exception>
#include <functional>

#include "engine/core/Future.h"
#include "engine/core/Recycler.h"

namespace engine {

class Routine {
 public:
  struct promise_type {
    double wakeTime = 0.0;          // resume once game time reaches this
    bool nextFrame = false;         // resume on the next frame
    std::function<bool()> isReady;  // resume once this says so

    // Routines start and end all game (tyre smoke, skid marks), so their frames are recycled.
    static void* operator new(std::size_t size) { return AllocateRecycled(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { FreeRecycled(frame, size); }

    Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

namespace detail {
double GameClock();  // the game time that routines and delayed calls count
}

/// co_await WaitSeconds{s}: resumes on the first frame at least `s` seconds of game time later.
struct WaitSeconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().wakeTime = detail::GameClock() + seconds; }
  void await_resume() const noexcept {}
};

/// co_await NextFrame{}: resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().nextFrame = true; }
  void await_resume() const noexcept {}
};

/// co_await future: resumes on the first frame after the result arrived, with the result.
template <class T>
struct FutureAwaiter {
  Future<T> future;
  bool await_ready() const noexcept { return future.ready(); }
  void await_suspend(Routine::Handle h) const {
    h.promise().isReady = [state = future.state()] { return state->ready.load(std::memory_order_acquire); };
  }
  T& await_resume() const { return future.value(); }
};
template <class T>
FutureAwaiter<T> operator co_await(Future<T> future) {
  return {std::move(future)};
}

}  // namespace engine
