#pragma once
// A gamepad that exists only in software, plugged into SDL's controller support as a real pad
// would be, so that tests and tools drive the game through the same path as a player's pad: SDL's
// controller mapping, its events, the window's translation into the input layer. It needs SDL's
// video and controller systems running, that is an open Window.
#include <memory>

#include "engine/core/Math.h"
#include "engine/platform/Input.h"

namespace engine {

class VirtualGamepad {
 public:
  /// How the pad's face buttons are labelled: with letters, or with symbols. Each is made with the
  /// ids of a maker's pad that SDL knows to be labelled so.
  enum class Labels { Letters, Symbols };

  /// Plugs in a pad with every button, both sticks and both triggers; nullptr, with a logged
  /// reason, when SDL cannot. Its events reach the game also while another window has the focus,
  /// as a test's window may beside others on one display.
  static std::unique_ptr<VirtualGamepad> plugIn(Labels labels);
  /// Pulls the pad out.
  ~VirtualGamepad();
  VirtualGamepad(const VirtualGamepad&) = delete;
  VirtualGamepad& operator=(const VirtualGamepad&) = delete;

  /// Holds or lets go of the button in its place on the pad: south is the bottom face button,
  /// whatever its label.
  void setButton(GamepadButton button, bool down);
  /// Pushes the left stick, each axis in -1..1 with y up.
  void setLeftStick(Vec2 value);
  /// Whether SDL takes the pad for one whose face buttons carry symbols.
  bool symbolLabels() const;

 private:
  struct Impl;
  explicit VirtualGamepad(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
