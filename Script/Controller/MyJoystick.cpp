/*
 * Turns touches on the stick's background into a direction and a pressed flag. Press and drag both
 * go through MapDrag, which stores the reading and moves the knob; release zeroes the direction
 * but keeps the last one, and OnFrame turns JoyRotate and the knob toward that. With AutoShoot
 * set, mapping and turning stop while Move still follows the press.
 */
#include "Script/Controller/MyJoystick.h"

#include <cmath>

#include "Script/Controller/StickMapping.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {
engine::RectTransform* RectOf(engine::Ref<engine::Image>& image) {
  return image ? image->gameObject().getComponent<engine::RectTransform>() : nullptr;
}

// Spherical interpolation of two turns about the screen's z axis: the shorter way round.
float SlerpAngle(float from, float to, float t) {
  // The remainder lies within -180..180, so from 350 to 10 the turn is +20, not -340.
  float delta = std::remainder(to - from, 360.0f);
  return from + delta * t;
}
}  // namespace

void MyJoystick::OnStart() { bgImg = gameObject().getComponent<engine::Image>(); }

void MyJoystick::MapDrag(const engine::PointerEvent& e) {
  if (AutoShoot || !bgImg) return;
  auto reading = ReadStick(*bgImg, e);
  if (!reading) return;
  inputVector = reading->input;
  if (auto* knob = RectOf(joystickImg)) {
    knob->anchoredPosition = {inputVector.x * reading->size.x / 3.0f, inputVector.z * reading->size.y / 3.0f};
  }
  LastInputVector = inputVector;
}

void MyJoystick::OnPointerDown(const engine::PointerEvent& e) {
  MapDrag(e);
  Move = 1;
}

void MyJoystick::OnDrag(const engine::PointerEvent& e) { MapDrag(e); }

void MyJoystick::OnPointerUp(const engine::PointerEvent&) {
  inputVector = engine::Vec3(0.0f);
  if (!AutoShoot) {
    if (auto* knob = RectOf(joystickImg)) knob->anchoredPosition = {0.0f, 0.0f};
  }
  Move = 0;
}

void MyJoystick::OnFrame() {
  if (AutoShoot) return;
  engine::Vec3 d =
      engine::Length(LastInputVector) > 0.00001f ? engine::Normalized(LastInputVector) : engine::Vec3(0.0f);
  // Zero degrees is up: a stick pushed up (0, 1) gives 90 - 90 = 0, pushed right (1, 0) gives -90.
  float goal = std::atan2(d.z, d.x) * engine::kRad2Deg - 90.0f;
  float t = engine::Clamp01(engine::Time::delta() * SmoothFolow);
  auto* direction = RectOf(JoyRotate);
  if (!direction) return;
  direction->rotation = SlerpAngle(direction->rotation, goal, t);
  if (auto* knob = RectOf(joystickImg)) knob->rotation = SlerpAngle(direction->rotation, goal, t);
}
