#include "engine/render/detail/Sprites.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Overlay.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/detail/Scene.h"

namespace engine {

namespace {
const Vec2 kQuadUv[4] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
const Texture* OrWhite(const TexturePtr& t) { return t ? t.get() : Texture::white().get(); }

bool WholeTexture(const Vec2 uv[4]) { return std::equal(uv, uv + 4, kQuadUv); }

// A quad that is not a parallelogram maps its texture unevenly, and only through its own two
// triangles.
bool Parallelogram(const Vec3 c[4]) {
  return glm::length(c[0] + c[2] - c[1] - c[3]) <= 1e-4f * glm::length(c[2] - c[0]);
}

bool WholeSquare(const VisibleOctagon& o) {
  return o.count == 4 && std::equal(o.corners.begin(), o.corners.begin() + 4, kQuadUv);
}
}  // namespace

void SpriteList::clear() {
  vertices_.clear();
  runs_.clear();
}

void SpriteList::quad(const Texture* texture, const Vec3 corners[4], const Vec2 uv[4], Vec4 color) {
  // Sprites blend by their alpha: a clear one leaves the picture as it was.
  if (color.a <= 0.0f) return;
  if (!texture) texture = Texture::white().get();
  if (WholeTexture(uv) && Parallelogram(corners)) {
    const VisibleOctagon& shows = texture->visibleOctagon();
    if (shows.count == 0) return;
    if (!WholeSquare(shows)) {
      polygon(texture, corners, shows, color);
      return;
    }
  }
  addRun(texture);
  for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(SpriteVertex{corners[i], uv[i], color});
  runs_.back().count += 6;
}

// The part of a whole-texture parallelogram where its texels show, as a fan of triangles.
void SpriteList::polygon(const Texture* texture, const Vec3 corners[4], const VisibleOctagon& part, Vec4 color) {
  addRun(texture);
  const Vec3 across = corners[1] - corners[0];
  const Vec3 along = corners[3] - corners[0];
  auto vertex = [&](int i) {
    const Vec2 uv = part.corners[static_cast<size_t>(i)];
    return SpriteVertex{corners[0] + across * uv.x + along * uv.y, uv, color};
  };
  for (int i = 1; i + 1 < part.count; ++i) {
    vertices_.push_back(vertex(0));
    vertices_.push_back(vertex(i));
    vertices_.push_back(vertex(i + 1));
  }
  runs_.back().count += static_cast<size_t>(part.count - 2) * 3;
}

void SpriteList::addRun(const Texture* texture) {
  if (runs_.empty() || runs_.back().texture != texture) runs_.push_back(SpriteRun{texture, vertices_.size(), 0});
}

void SpriteList::gatherWorld(RenderSystem& system, const CameraView& view) {
  RenderSystem::Scene& s = system.scene();
  Vec3 right = view.rotation * kRight;
  Vec3 up = view.rotation * kUp;
  // Grouped by texture so that every effect sharing a texture is one draw.
  std::vector<ParticleSystem*>& systems = s.particles;
  std::stable_sort(systems.begin(), systems.end(),
                   [](ParticleSystem* a, ParticleSystem* b) { return a->settings.texture < b->settings.texture; });
  for (ParticleSystem* ps : systems) {
    if (!ps->isActiveAndEnabled()) continue;
    for (const ParticleSystem::Particle& p : ps->particles()) {
      float h = ps->sizeOf(p) * 0.5f;
      Vec3 c[4] = {p.position - (right + up) * h, p.position + (right - up) * h, p.position + (right + up) * h,
                   p.position - (right - up) * h};
      quad(OrWhite(ps->settings.texture), c, kQuadUv, ps->colorOf(p));
    }
  }
  double now = Engine::current().time().frameTime;
  for (TrailRenderer* t : s.trails) {
    if (!t->isActiveAndEnabled()) continue;
    const auto& pts = t->points();
    for (size_t i = 1; i < pts.size(); ++i) {
      Vec3 a = pts[i - 1].position;
      Vec3 b = pts[i].position;
      // Flat on the ground: the ribbon's width lies across the path in the horizontal plane.
      Vec3 side = Normalized(glm::cross(kUp, b - a)) * (t->width * 0.5f);
      float life = std::max(t->time, 1e-3f);
      float fade = Clamp01(1.0f - static_cast<float>(now - pts[i - 1].time) / life);
      Vec3 c[4] = {a - side, a + side, b + side, b - side};
      quad(OrWhite(t->texture), c, kQuadUv, t->color * Vec4(1.0f, 1.0f, 1.0f, fade));
    }
  }
  for (TextMesh* text : s.texts) {
    if (!text->isActiveAndEnabled()) continue;
    const TexturePtr& image = text->image();
    if (!image) continue;
    Mat4 m = system.drawnMatrix(text->transform());
    float w = static_cast<float>(image->width()) * text->characterSize() * 0.5f;
    float h = static_cast<float>(image->height()) * text->characterSize() * 0.5f;
    Vec3 c[4] = {Vec3(m * Vec4(-w, -h, 0, 1)), Vec3(m * Vec4(w, -h, 0, 1)), Vec3(m * Vec4(w, h, 0, 1)),
                 Vec3(m * Vec4(-w, h, 0, 1))};
    quad(image.get(), c, kQuadUv, text->color());
  }
}

void SpriteList::gatherOverlay() {
  if (!Overlay::current()) return;
  for (const OverlayQuad& q : Overlay::quads()) {
    Vec3 c[4];
    for (int i = 0; i < 4; ++i) c[i] = Vec3(q.corners[i], 0.0f);
    quad(q.texture, c, q.uv, q.color);
  }
}

}  // namespace engine
