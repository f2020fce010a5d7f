#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiSystem.h"

namespace engine {

float Canvas::scaleFactor() const {
  const UiSystem* ui = UiSystem::current();
  const Vec2 screen = ui ? ui->screenSize() : referenceResolution;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) {
    return 1.0f;
  }
  if (screenMatch == ScreenMatch::Expand) {
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
  }
  // Blending in log space makes a window twice as wide and half as high come out at scale 1.
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = Clamp01(matchWidthOrHeight);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

Vec2 Canvas::size() const {
  const UiSystem* ui = UiSystem::current();
  const Vec2 screen = ui ? ui->screenSize() : referenceResolution;
  return screen / scaleFactor();
}

void Canvas::OnEnable() {
  if (UiSystem* ui = UiSystem::current()) ui->add(*this);
}

void Canvas::OnDisable() {
  if (UiSystem* ui = UiSystem::current()) ui->remove(*this);
}

}  // namespace engine
