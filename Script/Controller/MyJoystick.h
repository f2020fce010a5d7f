#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Image;
}

// An on-screen stick: a drag on its background becomes a direction of length at most 1 and a
// pressed flag, which the player's car polls; the knob follows the finger.
class MyJoystick : public engine::Behaviour, public engine::PointerHandler {
 public:
  engine::Ref<engine::Image> joystickImg;
  engine::Ref<engine::Image> JoyRotate;
  bool AutoShoot = false;
  engine::Vec3 inputVector{0.0f};
  int Move = 0;
  float SmoothFolow = 1.0f;

  void OnStart() override;
  void OnFrame() override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  float Horizontal() const { return inputVector.x; }
  float Vertical() const { return inputVector.z; }

 private:
  void MapDrag(const engine::PointerEvent& e);

  engine::Ref<engine::Image> bgImg;
  engine::Vec3 LastInputVector{0.0f, 0.0f, 1.0f};
};
