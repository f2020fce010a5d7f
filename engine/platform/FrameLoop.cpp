#include "engine/platform/FrameLoop.h"

#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kMinimisedPoll = 0.25;
constexpr double kFirstFrame = 1.0 / 60.0;
}  // namespace

void RunFrameLoop(Engine& engine, Window& window, const FrameHooks& hooks) {
  // The window's events, the hooks and the pacing all belong to the engine this loop runs.
  Engine::Scope running(engine);
  auto last = Clock::now() - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFirstFrame));
  auto next = Clock::now();
  for (;;) {
    auto now = Clock::now();
    float delta = std::chrono::duration<float>(now - last).count();
    last = now;
    if (hooks.delta) delta = hooks.delta(delta);
    Input::beginFrame(delta);
    if (!window.pollEvents()) return;
    if (window.minimised()) {
      // A phone app in the background: no stepping, and the time away is not counted.
      window.waitEvents(kMinimisedPoll);
      last = next = Clock::now();
      continue;
    }
    if (hooks.beforeFrame) hooks.beforeFrame();
    engine.frame(delta);
    if (hooks.afterFrame && !hooks.afterFrame()) return;
    window.swap();
    int fps = Application::targetFrameRate();
    if (fps <= 0) continue;
    next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // After a slow frame start counting again instead of rushing to catch up.
    if (next < Clock::now()) next = Clock::now();
    std::this_thread::sleep_until(next);
  }
}

}  // namespace engine
