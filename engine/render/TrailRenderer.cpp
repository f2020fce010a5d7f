#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void TrailRenderer::record(double now) {
  std::erase_if(points_, [&](const Point& p) { return now - p.time > static_cast<double>(time); });
  Vec3 here = transform().position();
  if (points_.empty() || Distance(points_.back().position, here) >= minVertexDistance) {
    points_.push_back(Point{here, now});
  }
}

void TrailRenderer::OnEnable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->add(*this);
}

void TrailRenderer::OnDisable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->remove(*this);
}

}  // namespace engine
