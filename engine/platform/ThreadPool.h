#pragma once
// Worker threads for slow work (network requests). A task's result comes back as a Future that a
// routine awaits, so the code after the co_await runs on the main thread again:
//   std::string code = co_await pool.run([] { return Lookup(); }, std::string{});
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Future.h"
#include "engine/core/System.h"

namespace engine {

class ThreadPool : public System {
 public:
  static constexpr int kDefaultWorkers = 2;

  explicit ThreadPool(int workers = kDefaultWorkers);
  /// Returns at once: tasks not yet started are dropped, running ones finish on their own thread.
  ~ThreadPool() override;
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  /// Runs `work` on a worker thread; the Future receives its result, or `fallback` if it threw.
  /// `work` must own everything it touches: it may outlive the pool and the engine.
  template <class F, class T = std::invoke_result_t<F&>>
  Future<T> run(F work, std::type_identity_t<T> fallback);

  struct Queue;  // shared by the pool and its workers, private to the pool's source

 private:
  void post(std::function<void()> task);
  std::shared_ptr<Queue> queue_;
};

template <class F, class T>
Future<T> ThreadPool::run(F work, std::type_identity_t<T> fallback) {
  Future<T> result;
  post([result, work = std::move(work), fallback = std::move(fallback)]() mutable {
    try {
      result.set(work());
    } catch (...) {
      result.set(std::move(fallback));
    }
  });
  return result;
}

}  // namespace engine
