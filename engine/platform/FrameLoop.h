#pragma once
// The windowed frame loop: input, one engine frame, present, then sleep to the next frame.
#include <functional>

namespace engine {

class Engine;
class Window;

/// What a caller adds to each frame of the loop.
struct FrameHooks {
  /// Given the wall time since the last frame, the frame time to run (a replay's recorded one).
  std::function<float(float)> delta;
  /// After the window's events went in, before the engine's frame (a replay's events go in here).
  std::function<void()> beforeFrame;
  /// After each drawn frame, before it is shown; false ends the loop.
  std::function<bool()> afterFrame;
};

/// Runs frames until the window closes or `afterFrame` returns false. Paced to
/// Application::targetFrameRate() by sleeping; while the window is minimised the game is not
/// stepped and its clock does not run.
void RunFrameLoop(Engine& engine, Window& window, const FrameHooks& hooks);

}  // namespace engine
