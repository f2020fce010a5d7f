/*
 * Resolves an element's anchors, pivot and offsets into a rectangle and a screen placement by
 * recursing up the parents until a canvas or a root. Nothing is cached here, so every query walks
 * that chain again and sees changed fields at once. Hit tests and moves go the other way,
 * inverting a placement to bring screen points into local units.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

Vec2 ScreenSize() {
  const UiSystem* ui = UiSystem::current();
  return ui ? ui->screenSize() : Vec2(1280.0f, 720.0f);
}

glm::mat2 RotateScale(float degrees, Vec2 scale) {
  const float r = degrees * kDeg2Rad;
  const float c = std::cos(r), s = std::sin(r);
  // Columns: the images of local x and y; counter-clockwise for a positive angle with y up.
  return glm::mat2(Vec2(c, s) * scale.x, Vec2(-s, c) * scale.y);
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
  const Transform* parent = transform().parent();
  // A parent without a RectTransform counts as none, so the element is then laid out against the
  // whole screen.
  return parent ? parent->gameObject().getComponent<RectTransform>() : nullptr;
}

Vec2 RectTransform::size() const {
  if (const Canvas* canvas = gameObject().getComponent<Canvas>()) return canvas->size();
  const RectTransform* parent = parentRect();
  const Vec2 parentSize = parent ? parent->size() : ScreenSize();
  // Anchors 0 and 1 in a parent 200 wide with a sizeDelta of -20 give 180.
  return (anchorMax - anchorMin) * parentSize + sizeDelta;
}

void RectTransform::setSize(Vec2 s) { sizeDelta += s - size(); }

Rect RectTransform::localRect() const {
  const Vec2 s = size();
  return {-pivot * s, s};
}

Placement2D RectTransform::localToScreen() const {
  if (const Canvas* canvas = gameObject().getComponent<Canvas>()) {
    return {glm::mat2(canvas->scaleFactor()), pivot * ScreenSize()};
  }
  const RectTransform* parent = parentRect();
  const Placement2D outer = parent ? parent->localToScreen() : Placement2D{};
  const Rect area = parent ? parent->localRect() : Rect{Vec2(0.0f), ScreenSize()};
  // In a parent 200 wide with a centred pivot, area.min is -100; anchors 0 and 1 with pivot 0.25
  // put the reference at -50.
  const Vec2 reference = area.min + glm::mix(anchorMin, anchorMax, pivot) * area.size + anchoredPosition;
  return outer.then({RotateScale(rotation, scale), reference});
}

void RectTransform::worldCorners(Vec2 out[4]) const {
  const Placement2D p = localToScreen();
  const Rect r = localRect();
  out[0] = p.apply(r.min);
  out[1] = p.apply({r.max().x, r.min.y});
  out[2] = p.apply(r.max());
  out[3] = p.apply({r.min.x, r.max().y});
}

Rect RectTransform::worldRect() const {
  Vec2 c[4];
  worldCorners(c);
  // Turning or a negative scale reorders the corners, so all four are compared.
  const Vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
  const Vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
  return {lo, hi - lo};
}

Vec2 RectTransform::position() const { return localToScreen().offset; }

void RectTransform::setPosition(Vec2 screen) {
  // The anchored position lives in the parent's units, so the shift is measured there.
  const RectTransform* parent = parentRect();
  if (!parent) {
    anchoredPosition += screen - position();
    return;
  }
  Vec2 target, current;
  // Both points pass through the same inverse, so the parent's offset cancels: under a scale of 2,
  // 10 pixels add 5 units.
  if (screenPointToLocalPoint(*parent, screen, nullptr, target) &&
      screenPointToLocalPoint(*parent, position(), nullptr, current)) {
    anchoredPosition += target - current;
  }
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return screenPointToLocalPoint(*this, screen, nullptr, local) && localRect().contains(local);
}

bool RectTransform::screenPointToLocalPoint(const RectTransform& rect, Vec2 screen, const Camera*, Vec2& local) {
  if (!std::isfinite(screen.x) || !std::isfinite(screen.y)) return false;
  const Placement2D p = rect.localToScreen();
  const float det = glm::determinant(p.linear);
  // The determinant is the area factor: a uniform scale of 0.001 gives 1e-6 and still inverts.
  if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
  local = glm::inverse(p.linear) * (screen - p.offset);
  return true;
}

}  // namespace engine
