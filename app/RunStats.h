#pragma once
#include <chrono>
#include <cstddef>

#include "engine/core/System.h"

namespace app {

/// How smoothly the frames came: wall time from one drawn frame to the next, and the process's
/// CPU time over the same span. A frame that loads a scene is left out, so the figures are those
/// of play.
struct FramePace {
  long frames = 0;
  double seconds = 0.0;
  long slowFrames = 0;  // longer than kSlowFrame
  double cpuSeconds = 0.0;
  static constexpr double kSlowFrame = 0.025;
};

/// Watches the run for the summary's peak figures and its frame pace.
class RunStats : public engine::System {
 public:
  void lateFrame(float dt, float alpha) override;
  void sceneUnloaded() override { paceBroken_ = true; }
  int order() const override { return 2000; }  // after the frame is drawn
  size_t peakObjects() const { return peakObjects_; }
  const FramePace& pace() const { return pace_; }
  /// The process's peak resident memory in MiB so far.
  static double peakRssMb();
  /// The CPU time the process has used so far, user and system.
  static double cpuSeconds();

 private:
  size_t peakObjects_ = 0;
  FramePace pace_;
  bool paceBroken_ = true;
  std::chrono::steady_clock::time_point lastFrame_;
  double lastCpu_ = 0.0;
};

}  // namespace app
