// The windowed frame loop while the window is minimised, driven by synthetic window events.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Window.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesBefore = 3;
constexpr int kFramesAfter = 3;
constexpr double kAway = 0.6;  // seconds minimised

void PushWindowEvent(SDL_WindowEventID what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = static_cast<Uint8>(what);
  SDL_PushEvent(&e);
}

TEST(FrameLoop, MinimisedWindowStopsTheGameWhichResumesWhereItWasWithItsTimeScale) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  for (float scale : {0.5f, 0.0f}) {
    auto window = Window::open({320, 240, false, "test"});
    ASSERT_TRUE(window);
    Engine engine(1);
    Time::setScale(scale);
    int loops = 0;
    int drawn = 0;
    float wall = 0.0f;
    float wallOfFirstFrameBack = -1.0f;
    std::thread restorer;
    FrameHooks hooks;
    hooks.delta = [&](float sinceLast) {
      ++loops;
      wall = sinceLast;
      return kFrame;
    };
    hooks.afterFrame = [&] {
      if (++drawn == kFramesBefore + 1) wallOfFirstFrameBack = wall;
      if (drawn == kFramesBefore) {
        PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        restorer = std::thread([] {
          std::this_thread::sleep_for(std::chrono::duration<double>(kAway));
          PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        });
      }
      return drawn < kFramesBefore + kFramesAfter;
    };
    RunFrameLoop(engine, *window, hooks);
    restorer.join();
    // The loop went round while minimised, but stepped the game only in the drawn frames.
    EXPECT_GT(loops, drawn + 1) << scale;
    EXPECT_EQ(engine.time().frames, static_cast<uint64_t>(drawn)) << scale;
    EXPECT_NEAR(engine.time().frameTime, drawn * kFrame * scale, 1e-6) << scale;
    EXPECT_EQ(Time::scale(), scale);
    // The time away is not handed to the first frame back.
    EXPECT_GE(wallOfFirstFrameBack, 0.0f) << scale;
    EXPECT_LT(wallOfFirstFrameBack, kAway / 2) << scale;
  }
}

}  // namespace
}  // namespace engine
