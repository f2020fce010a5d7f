#pragma once
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {
class Button;
}

namespace app {

/// --monkey SEED: plays like a restless child for the soak. Every moment or two it taps one of the
/// buttons a player could press now (found the way a finger finds them), swipes, taps or drags
/// anywhere, presses a key, or lets go of everything, all drawn from its own generator so the
/// game's random numbers are left alone. Runs before the pointer feed, so its input lands in the
/// same frame.
class Monkey : public engine::System {
 public:
  explicit Monkey(uint64_t seed) : random_(seed) {}
  void unscaledFrame(float realDelta) override;
  int order() const override { return -10; }
  /// One JSON line: how often each button was pressed, the other gestures, and the resident
  /// memory after the first minute and now, for the soak to judge.
  std::string report() const;

 private:
  struct Target {
    engine::Button* button;
    engine::Vec2 point;
  };
  /// One gesture in progress: a finger or key held for a number of frames, the finger moving by
  /// `step` each of them.
  struct Gesture {
    int frames = 0;
    bool finger = false;
    engine::Vec2 at{0.0f};
    engine::Vec2 step{0.0f};
    int key = -1;
  };
  void startGesture();
  void continueGesture();
  bool tapButton();
  void findButtons();
  engine::Vec2 anywhere();
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  std::mt19937_64 random_;
  int idleFrames_ = 30;
  Gesture gesture_;
  std::vector<Target> targets_;
  std::map<std::string, int> presses_;
  std::map<std::string, int> gestures_;
  double clock_ = 0.0;
  double rssAtMinute_ = 0.0;
};

}  // namespace app
