#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Image* Button::image() const { return gameObject().getComponent<Image>(); }

void Button::setInteractable(bool on) {
  interactable_ = on;
  if (!on) pressedPointer_ = -1;
  applyTint();
}

void Button::OnPointerDown(const PointerEvent& e) {
  if (!interactable_ || pressed()) return;
  pressedPointer_ = e.pointerId;
  applyTint();
}

void Button::OnPointerUp(const PointerEvent& e) {
  if (e.pointerId != pressedPointer_) return;
  pressedPointer_ = -1;
  applyTint();
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  // A finger that slid off the button before lifting cancels the click.
  if (!interactable_ || !rt || !rt->containsScreenPoint(e.position)) return;
  for (const auto& listener : listeners_) listener();
}

void Button::step(int direction) {
  for (const auto& listener : stepListeners_) listener(direction);
}

void Button::OnDisable() {
  pressedPointer_ = -1;
  applyTint();
}

void Button::applyTint() {
  Image* img = image();
  if (!img) return;
  // The tint multiplies the colour the image had before it, which comes back when the tint ends.
  if (tinted_) img->color = baseColor_;
  tinted_ = false;
  const bool held = pressed();
  if (!held && interactable_) return;
  baseColor_ = img->color;
  img->color *= held ? pressedTint : disabledTint;
  tinted_ = true;
}

}  // namespace engine
