/*
 * Checks scheduled calls and coroutines by running a world frame by frame at a fixed step, so that
 * game time and not the wall clock decides when something falls due. Clock records the game time
 * of the calls it receives, and Tutorial records a text at each stage of a routine that waits for
 * seconds, for a frame and for a result set from outside.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using engine::Engine;
using engine::Routine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Clock : public engine::Behaviour {
 public:
  std::vector<double> ticks, once;
  void Tick() { ticks.push_back(engine::Time::now()); }
  void Once() { once.push_back(engine::Time::now()); }
  // Being an operation of the component itself, this can be scheduled like the others, so the
  // cancelling happens in the middle of a run.
  void Cancel() { cancelInvoke<&Clock::Tick>(); }
};

TEST(Schedule, OnceAndRepeatingCallsFallDueOnGameTime) {
  Engine engine;
  Clock& c = engine.world().create("clock").addComponent<Clock>();
  c.invoke<&Clock::Once>(1.0f);
  c.invokeEvery<&Clock::Tick>(0.5f, 1.0f);
  // Ticks fall due at 0.5, 1.5 and 2.5 s; the next, at 3.5 s, lies beyond the 3.02 s run here.
  engine.run(181, kFrame);  // a little over 3 s
  ASSERT_EQ(c.once.size(), 1u);
  EXPECT_NEAR(c.once[0], 1.0, kFrame);
  ASSERT_EQ(c.ticks.size(), 3u);
  EXPECT_NEAR(c.ticks[2], 2.5, kFrame);
}

TEST(Schedule, CallsAreIdentifiedByTheirOperationAndCarryItsName) {
  EXPECT_EQ((engine::ScheduledOperation::Of<&Clock::Tick>().name), "Tick");
  Engine engine;
  Clock& c = engine.world().create("clock").addComponent<Clock>();
  c.invokeEvery<&Clock::Tick>(0.1f, 0.1f);
  c.invoke<&Clock::Once>(0.5f);
  EXPECT_TRUE(c.isInvoking<&Clock::Tick>());
  c.invoke<&Clock::Cancel>(0.25f);
  // Ticks come at 0.1 and 0.2 s, and Cancel at 0.25 s forestalls the one at 0.3 s. The full second
  // leaves room for Once at 0.5 s.
  engine.run(60, kFrame);
  EXPECT_EQ(c.ticks.size(), 2u) << "cancelled after the second tick";
  EXPECT_FALSE(c.isInvoking<&Clock::Tick>());
  EXPECT_EQ(c.once.size(), 1u) << "other operations are not cancelled";
}

TEST(Schedule, CallsEndWithTheirOwnerButFireWhileItIsInactive) {
  Engine engine;
  Clock& c = engine.world().create("clock").addComponent<Clock>();
  c.invokeEvery<&Clock::Tick>(0.0f, 0.1f);
  c.gameObject().setActive(false);
  engine.run(30, kFrame);
  size_t whileInactive = c.ticks.size();
  EXPECT_GT(whileInactive, 3u);
  engine::Ref<Clock> ref(c);
  engine.world().destroy(c.gameObject());
  engine.run(30, kFrame);
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine.world().scheduler().size(), 0u);
}

TEST(Schedule, TimeScaleZeroFreezesScheduledCalls) {
  Engine engine;
  Clock& c = engine.world().create("clock").addComponent<Clock>();
  c.invoke<&Clock::Once>(1.0f);
  // These 30 frames use half of the delay and the 600 frozen ones none of it, so the last 31 bring
  // the total to 61 frames, just past 1 s.
  engine.run(30, kFrame);
  engine::Time::setScale(0.0f);
  engine.run(600, kFrame);
  EXPECT_TRUE(c.once.empty());
  engine::Time::setScale(1.0f);
  engine.run(31, kFrame);
  EXPECT_EQ(c.once.size(), 1u);
}

class Tutorial : public engine::Behaviour {
 public:
  std::vector<std::string> steps;
  engine::Future<int> answer;
  void OnStart() override { startRoutine(Sequence()); }
  // The steps show where the routine is suspended: one entry during the timed wait, three while
  // the answer is pending, four at the end.
  Routine Sequence() {
    steps.push_back("begin");
    co_await engine::WaitSeconds{3};
    steps.push_back("show");
    co_await engine::NextFrame{};
    steps.push_back("next");
    int value = co_await answer;
    steps.push_back("answer " + std::to_string(value));
  }
};

TEST(Routines, WaitSecondsAFrameAndAnAsynchronousResult) {
  Engine engine;
  Tutorial& t = engine.world().create("tutorial").addComponent<Tutorial>();
  engine.frame(kFrame);
  EXPECT_EQ(t.steps, (std::vector<std::string>{"begin"}));
  // Counted from the frame that began the wait, 178 frames are 2.97 s, still short of 3 s; the two
  // after them make 180.
  engine.run(178, kFrame);
  EXPECT_EQ(t.steps.size(), 1u);
  engine.run(2, kFrame);
  EXPECT_EQ(t.steps.back(), "show");
  engine.frame(kFrame);
  EXPECT_EQ(t.steps.back(), "next");
  engine.run(10, kFrame);
  EXPECT_EQ(t.steps.size(), 3u) << "waiting for the answer";
  // Joining the thread ensures that the value is set before the next frame runs.
  std::thread([&] { t.answer.set(42); }).join();
  engine.frame(kFrame);
  EXPECT_EQ(t.steps.back(), "answer 42");
  EXPECT_EQ(engine.world().routineCount(), 0u);
}

TEST(Routines, StopWhenTheObjectIsDeactivatedAndEndWithIt) {
  Engine engine;
  Tutorial& t = engine.world().create("tutorial").addComponent<Tutorial>();
  engine.frame(kFrame);
  EXPECT_EQ(engine.world().routineCount(), 1u);
  // Switched off and on again with no frame between, so the deactivation itself must end the
  // routine. The 300 frames are 5 s, enough to reach "show" had the wait survived.
  t.gameObject().setActive(false);
  t.gameObject().setActive(true);
  engine.run(300, kFrame);
  EXPECT_EQ(t.steps, (std::vector<std::string>{"begin"}));
  EXPECT_EQ(engine.world().routineCount(), 0u);
}

TEST(Routines, TimeScaleZeroFreezesThem) {
  Engine engine;
  Tutorial& t = engine.world().create("tutorial").addComponent<Tutorial>();
  engine.frame(kFrame);
  engine::Time::setScale(0.0f);
  engine.run(600, kFrame);
  EXPECT_EQ(t.steps.size(), 1u);
}

}  // namespace
