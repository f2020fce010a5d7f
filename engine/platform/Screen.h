#pragma once
// The drawable size of the current engine's screen in pixels; each engine keeps its own.

namespace engine {

class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  /// Width of the drawable area in pixels (fixed in headless runs, set by --size).
  static int width();
  /// Height of the drawable area in pixels.
  static int height();
  /// Called by the window when its drawable size changes; sizes below 1 are taken as 1.
  static void setSize(int width, int height);
};

}  // namespace engine
