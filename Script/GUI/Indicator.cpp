#include "Script/GUI/Indicator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {
engine::Vec2 ScreenSize() {
  return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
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
  IndicatorTransform->setPosition({x, y});
  float a = std::atan2(p.y - screenCenter.y, p.x - screenCenter.x);
  IndicatorTransform->rotation = (a - engine::kPi / 2.0f) * engine::kRad2Deg;
}
