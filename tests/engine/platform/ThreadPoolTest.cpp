#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ThreadPool.h"
#include "tests/support/LocalHttpServer.h"

using engine::Engine;
using engine::ThreadPool;

namespace {

// Steps frames until `done`, or gives up after a generous number of them.
void RunUntil(Engine& engine, const std::function<bool()>& done) {
  for (int i = 0; i < 20000 && !done(); ++i) {
    engine.frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

struct Waiter : engine::Behaviour {
  engine::Future<int> pending;
  std::thread::id resumedOn;
  int result = 0;
  bool done = false;
  void OnStart() override { startRoutine(Wait()); }
  engine::Routine Wait() {
    result = co_await pending;
    resumedOn = std::this_thread::get_id();
    done = true;
  }
};

TEST(ThreadPool, WorkRunsOffTheMainThreadAndTheAwaitingRoutineResumesOnIt) {
  Engine engine;
  auto& pool = engine.addSystem(std::make_unique<ThreadPool>());
  std::atomic<std::thread::id> workedOn;
  auto& waiter = engine.world().create("Waiter").addComponent<Waiter>();
  waiter.pending = pool.run(
      [&workedOn] {
        workedOn = std::this_thread::get_id();
        return 42;
      },
      0);
  RunUntil(engine, [&] { return waiter.done; });
  ASSERT_TRUE(waiter.done);
  EXPECT_EQ(waiter.result, 42);
  EXPECT_EQ(waiter.resumedOn, std::this_thread::get_id());
  EXPECT_NE(workedOn.load(), std::this_thread::get_id());
}

TEST(ThreadPool, WorkThatThrowsDeliversTheFallback) {
  Engine engine;
  auto& pool = engine.addSystem(std::make_unique<ThreadPool>());
  auto& waiter = engine.world().create("Waiter").addComponent<Waiter>();
  waiter.pending = pool.run([]() -> int { throw std::runtime_error("no network"); }, -1);
  RunUntil(engine, [&] { return waiter.done; });
  ASSERT_TRUE(waiter.done);
  EXPECT_EQ(waiter.result, -1);
}

TEST(ThreadPool, QuittingDuringARequestNeitherWaitsNorCrashes) {
  test::LocalHttpServer server(
      [](const httplib::Request&, httplib::Response& response) { response.set_content("late", "text/plain"); });
  server.hold();
  engine::Future<std::string> answer;
  {
    auto pool = std::make_unique<ThreadPool>();
    answer = pool->run([url = server.url()] { return engine::HttpClient().get(url).body; }, "");
    ASSERT_TRUE(server.waitForRequests(1));
  }
  // The pool is gone while the server still holds the answer, so it did not wait for it.
  EXPECT_FALSE(answer.ready());
  server.release();
  // The orphaned worker finishes on its own and delivers into the state it shares with us.
  for (int i = 0; i < 20000 && !answer.ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(answer.ready());
  EXPECT_EQ(answer.value(), "late");
}

#if SIREN_CHECKS
// A task must own what it touches: one that reaches into the engine, as a script would, races the
// frame, so the test and debug builds stop there and say why.
TEST(ThreadPoolDeathTest, AWorkerThatReachesIntoTheEngineStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        Engine engine;
        ThreadPool pool(1);
        auto touched = pool.run([] { return engine::Screen::width(); }, 0);
        for (int i = 0; i < 20000 && !touched.ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      },
      "touched from a thread other than the one that made it");
}
#endif

}  // namespace
