#pragma once
// Game time: scaled by the time scale, frozen at scale 0.
#include <cstdint>

namespace engine {

struct GameTime {
  static constexpr float kPhysicsStep = 0.02f;
  double frameTime = 0.0;    // game time of the current frame
  double physicsTime = 0.0;  // game time of the last physics step
  double sinceSceneLoad = 0.0;
  double unscaledTime = 0.0;
  float delta = 0.0f;
  float unscaledDelta = 0.0f;
  float scale = 1.0f;
  bool inPhysicsStep = false;
  uint64_t frames = 0;
  uint64_t physicsSteps = 0;
  /// Seconds since 1970 (UTC) when the run started: the engine's making, or for a replay the
  /// recorded run's start.
  int64_t startedAt = 0;
};

/// The running engine's clock, as the scripts read it.
class Time {
 public:
  /// Seconds of game time this frame (0 at time scale 0); the step length inside a physics step.
  static float delta();
  static float fixedDelta() { return GameTime::kPhysicsStep; }
  /// Game time in seconds; inside a physics step, the time of that step.
  static double now();
  static float scale();
  static void setScale(float scale);
  /// Game time since the current scene was loaded.
  static double sinceSceneLoad();
  static float unscaledDelta();
  static double unscaledNow();
  static uint64_t frameCount();
  /// The date and time of day, in seconds since 1970 (UTC): the run's start plus the unscaled time
  /// since, so a replay dates what it stores as the recorded run did.
  static int64_t wallClock();
};

}  // namespace engine
