#pragma once
// A result that another thread delivers and the main thread picks up; routines can await it.
#include <atomic>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

template <class T>
class Future {
 public:
  struct State {
    std::atomic<bool> ready{false};
    std::optional<T> value;
  };

  Future() : state_(std::make_shared<State>()) {}

  /// Called once, from any thread, to deliver the result.
  void set(T value) const {
    state_->value = std::move(value);
    state_->ready.store(true, std::memory_order_release);
  }
  bool ready() const { return state_->ready.load(std::memory_order_acquire); }
  /// The delivered result; only valid once ready() is true.
  T& value() const { return *state_->value; }
  std::shared_ptr<State> state() const { return state_; }

 private:
  std::shared_ptr<State> state_;
};

}  // namespace engine
