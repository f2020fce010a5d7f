/*
 * Reads a press or drag through ReadStick into inputVector and holds inShoot true until release,
 * which clears both. The knob shows only the sideways part, so it stays on the centre line.
 */
#include "Script/Controller/MyJoystickSide.h"

#include "Script/Controller/StickMapping.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void MyJoystickSide::OnStart() {
  bgImg = gameObject().getComponent<engine::Image>();
  // The first child, when there is one, is the knob; without its image the stick still reports its
  // values.
  if (transform().childCount() > 0) joystickImg = transform().child(0).gameObject().getComponent<engine::Image>();
}

void MyJoystickSide::OnPointerDown(const engine::PointerEvent& e) {
  OnDrag(e);
  inShoot = true;
}

void MyJoystickSide::OnDrag(const engine::PointerEvent& e) {
  auto reading = bgImg ? ReadStick(*bgImg, e) : std::nullopt;
  if (!reading) return;
  inputVector = reading->input;
  if (!joystickImg) return;
  if (auto* knob = joystickImg->gameObject().getComponent<engine::RectTransform>()) {
    knob->anchoredPosition = {inputVector.x * reading->size.x / 3.0f, 0.0f};
  }
}

void MyJoystickSide::OnPointerUp(const engine::PointerEvent&) {
  inputVector = engine::Vec3(0.0f);
  if (joystickImg) {
    if (auto* knob = joystickImg->gameObject().getComponent<engine::RectTransform>())
      knob->anchoredPosition = {0.0f, 0.0f};
  }
  inShoot = false;
}
