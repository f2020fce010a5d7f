/*
 * Declares a sideways stick whose state is polled: pointer events write the public direction and
 * flag, and readers take them from there. The images are looked up in OnStart, so before that a
 * drag leaves the direction unchanged.
 */
#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Image;
}

// A stick whose knob moves sideways only; its vertical value is still reported.
class MyJoystickSide : public engine::Behaviour, public engine::PointerHandler {
 public:
  engine::Vec3 inputVector{0.0f};
  bool inShoot = false;

  void OnStart() override;
  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnDrag(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;

  float Horizontal() const { return inputVector.x; }
  float Vertical() const { return inputVector.z; }

 private:
  engine::Ref<engine::Image> bgImg;
  engine::Ref<engine::Image> joystickImg;
};
