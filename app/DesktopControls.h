#pragma once
#include "engine/core/Ref.h"
#include "engine/core/System.h"

class MenuManager;
class MyJoystick;

namespace app {

/// Keyboard and gamepad play. They press the same on-screen sticks a finger presses, so the car's
/// rules stay those of the touch sticks; they write only while they are in use, so a finger (or the
/// mouse) on a stick is never fought. Runs first in every frame, before the physics steps read the
/// sticks, and also while the game is paused, so the back key can close the pause panel again.
class DesktopControls : public engine::System {
 public:
  void unscaledFrame(float realDelta) override;
  void sceneUnloaded() override;

 private:
  void findSticks();
  void steer();
  void fire();
  void backKey();

  engine::Ref<MyJoystick> moveStick_;
  engine::Ref<MyJoystick> shootStick_;
  engine::Ref<MenuManager> menu_;
  bool lookedUp_ = false;  // once per scene: the sticks and the menu live as long as it
  bool steering_ = false;
  bool firing_ = false;
};

}  // namespace app
