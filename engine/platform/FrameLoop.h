#pragma once
// The windowed frame loop: input, one engine frame, present, then sleep to the next frame.
#include <functional>

namespace engine {

class Engine;
class Window;

/// Runs frames until the window closes or `afterFrame` (called after each drawn frame, before it
/// is shown) returns false. Paced to Application::targetFrameRate() by sleeping; while the window
/// is minimised the game is not stepped and its clock does not run.
void RunFrameLoop(Engine& engine, Window& window, const std::function<bool()>& afterFrame);

}  // namespace engine
