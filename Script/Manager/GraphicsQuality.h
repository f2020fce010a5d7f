#pragma once
// How finely the game draws: the player's choice, stored under kKeyGraphics (High, the default, or
// Low), and an automatic step down to Low while frames run long, which is never stored and comes
// back up to try High again after a while on time.
#include "engine/core/System.h"

class GraphicsQuality : public engine::System {
 public:
  static constexpr int kHigh = 0;
  static constexpr int kLow = 1;
  /// At Low the cameras draw at this share of the window's width and height, scaled up smoothly.
  static constexpr float kLowScale = 0.6f;

  /// The stored choice; anything but Low reads as High.
  static int Chosen();
  static void Choose(int quality);
  /// The running engine's quality system, or nullptr (headless runs have none).
  static GraphicsQuality* Current();

  /// Off, only the stored choice counts: replays, recordings, screenshots and benchmarks stay
  /// comparable from run to run.
  void setAutomatic(bool on);
  bool steppedDown() const { return steppedDown_; }

  void unscaledFrame(float realDelta) override;
  void lateFrame(float dt, float alpha) override;
  int order() const override { return 900; }  // before the renderer draws the frame

 private:
  bool automatic_ = true;
  bool steppedDown_ = false;
  float longFor_ = 0.0f;       // seconds of long frames, less the frames on time since
  float onTimeFor_ = 0.0f;     // seconds on time at the step down
  float tryHighAfter_ = 0.0f;  // on-time seconds at Low before High is tried again
};
