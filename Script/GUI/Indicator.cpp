#include "Script/GUI/Indicator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

constexpr float kClearance = 6.0f;  // pixels between the arrow and a piece it keeps clear of

engine::Vec2 ScreenSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

// Where the ray from `from` through `to` (t = 0 at from, 1 at to) enters the box; negative when it
// starts inside the box.
float Entry(engine::Vec2 from, engine::Vec2 to, engine::Vec2 low, engine::Vec2 high) {
  float enter = -1e30f;
  for (int axis = 0; axis < 2; ++axis) {
    const float d = to[axis] - from[axis];
    if (std::abs(d) < 1e-6f) continue;  // parallel to this pair of sides: the other axis decides
    const float a = (low[axis] - from[axis]) / d;
    const float b = (high[axis] - from[axis]) / d;
    enter = std::max(enter, std::min(a, b));
  }
  return enter;
}

}  // namespace

void Indicator::OnStart() { MeasureScreen(); }

// The lower bound and the centre follow the window when it is resized, so the arrow stays inside it.
void Indicator::MeasureScreen() {
  measuredScreen = ScreenSize();
  float c = clampBorderSize;
  NegativClampBorderSize = {measuredScreen.x - c * measuredScreen.x, measuredScreen.y - c * measuredScreen.y};
  screenCenter = {measuredScreen.x / 2.0f, measuredScreen.y / 2.0f, 0.0f};
}

void Indicator::ShowArrow(bool visible) {
  if (IndicatorImage && IndicatorImage->enabled() != visible) IndicatorImage->setEnabled(visible);
}

void Indicator::OnFrame() {
  engine::Camera* camera = engine::Camera::main();
  if (!target || !active || !camera) {
    ShowArrow(false);
    return;
  }
  if (ScreenSize() != measuredScreen) MeasureScreen();
  engine::Vec3 p = camera->worldToScreenPoint(target->position());
  // Behind the camera the projection mirrors; flipping it points the arrow the right way. The
  // depth has no meaning on the overlay, so only x and y place the arrow.
  if (p.z < 0.0f) p = -p;
  engine::Vec2 lower = NegativClampBorderSize;
  engine::Vec2 upper = clampBorderSize * measuredScreen;
  if (lower.x < p.x && p.x < upper.x && lower.y < p.y && p.y < upper.y) {
    ShowArrow(false);
    return;
  }
  ShowArrow(true);
  if (!IndicatorTransform) return;
  float x = p.x < lower.x ? lower.x : (p.x > upper.x ? upper.x : p.x);
  float y = p.y < lower.y ? lower.y : (p.y > upper.y ? upper.y : p.y);
  IndicatorTransform->setPosition(ClearOfPieces({x, y}));
  float a = std::atan2(p.y - screenCenter.y, p.x - screenCenter.x);
  IndicatorTransform->rotation = (a - engine::kPi / 2.0f) * engine::kRad2Deg;
}

// Back along the line from the centre to the arrow's place on the border, to the last point where
// the arrow covers none of the pieces; where there is none (a piece over the centre), the border.
engine::Vec2 Indicator::ClearOfPieces(engine::Vec2 at) const {
  const engine::Vec2 centre{screenCenter.x, screenCenter.y};
  // However the arrow is turned, it stays inside the circle round its corners.
  const engine::Vec2 size = IndicatorTransform->size();
  const glm::mat2 toScreen = IndicatorTransform->localToScreen().linear;
  const float reach = 0.5f * glm::length(toScreen * size) + kClearance;
  const engine::Vec2 half{reach};
  float t = 1.0f;
  // Each slide leaves one piece behind for good, so one round per piece settles it.
  for (size_t round = 0; round <= keepClearOf.size(); ++round) {
    const engine::Vec2 p = centre + (at - centre) * t;
    bool moved = false;
    for (const engine::Ref<engine::RectTransform>& piece : keepClearOf) {
      if (!piece || !piece->gameObject().activeInHierarchy()) continue;
      const engine::Rect r = piece->worldRect();
      const engine::Vec2 low = r.min - half, high = r.max() + half;
      if (p.x <= low.x || p.x >= high.x || p.y <= low.y || p.y >= high.y) continue;
      t = Entry(centre, at, low, high) - 1e-4f;
      if (t <= 0.0f) return at;
      moved = true;
      break;
    }
    if (!moved) return p;
  }
  return centre + (at - centre) * t;
}
