#include "engine/platform/ThreadPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine {

struct ThreadPool::Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> tasks;
  bool stopping = false;
};

namespace {

// Each worker holds the queue itself, so a worker still busy when the pool goes away never reaches
// freed memory.
void Work(std::shared_ptr<ThreadPool::Queue> queue) {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(queue->mutex);
      queue->wake.wait(lock, [&] { return queue->stopping || !queue->tasks.empty(); });
      if (queue->stopping) return;
      task = std::move(queue->tasks.front());
      queue->tasks.pop_front();
    }
    task();
  }
}

}  // namespace

ThreadPool::ThreadPool(int workers) : queue_(std::make_shared<Queue>()) {
  // Detached from the start: quitting the game must not wait for a request that may take seconds.
  for (int i = 0; i < workers; ++i) std::thread(Work, queue_).detach();
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
    queue_->tasks.clear();
  }
  queue_->wake.notify_all();
}

void ThreadPool::post(std::function<void()> task) {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->tasks.push_back(std::move(task));
  }
  queue_->wake.notify_one();
}

}  // namespace engine
