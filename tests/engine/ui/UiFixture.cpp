/*
 * Gives UI tests an engine with one canvas, and a software painter that turns the built quads into
 * a bitmap. The canvas reference equals the screen size, so one layout unit is one pixel until a
 * test changes either. Tests hang objects under the canvas, then hand the quads from buildQuads()
 * to the painter, which splits each into two triangles and blends them in list order.
 */
#include "UiFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screenshot.h"

namespace uitest {

using namespace engine;

UiFixture::UiFixture() {
  ui = &engine.addSystem(std::make_unique<UiSystem>());
  ui->setScreenSize({800.0f, 600.0f});
  canvasObject = &engine.world().create("Canvas");
  canvasObject->addComponent<RectTransform>();
  canvas = &canvasObject->addComponent<Canvas>();
  canvas->referenceResolution = {800.0f, 600.0f};
}

// A null parent means the canvas. The size is stored as sizeDelta, so it is the rect's real size
// only while the anchors coincide.
GameObject& UiFixture::element(const std::string& name, Vec2 size, GameObject* parent) {
  GameObject& object = engine.world().create(name, &(parent ? parent : canvasObject)->transform());
  object.addComponent<RectTransform>().sizeDelta = size;
  return object;
}

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Barycentric fill of one triangle of a quad, nearest texel, "over" blending.
void FillTriangle(const UiQuad& q, int a, int b, int c, Bitmap& out) {
  const Vec2 p0 = q.corners[a], p1 = q.corners[b], p2 = q.corners[c];
  const float area = Cross(p1 - p0, p2 - p0);
  if (std::abs(area) < 1e-6f) return;
  const Vec2 lo = glm::max(glm::floor(glm::min(glm::min(p0, p1), p2)), Vec2(0.0f));
  const Vec2 hi = glm::min(glm::ceil(glm::max(glm::max(p0, p1), p2)), Vec2(out.width - 1, out.height - 1));
  for (int y = int(lo.y); y <= int(hi.y); ++y) {
    for (int x = int(lo.x); x <= int(hi.x); ++x) {
      const Vec2 p(x + 0.5f, y + 0.5f);
      // Dividing by the signed area keeps the weights positive inside the triangle for either
      // winding.
      const float w0 = Cross(p1 - p, p2 - p) / area, w1 = Cross(p2 - p, p0 - p) / area, w2 = 1.0f - w0 - w1;
      if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
      Vec4 col = q.color;
      if (q.bitmap) {
        const Vec2 uv = q.uv[a] * w0 + q.uv[b] * w1 + q.uv[c] * w2;
        // A u of exactly 1 would land one past the last texel, hence the clamp.
        const int tx = std::clamp(int(uv.x * q.bitmap->width), 0, q.bitmap->width - 1);
        const int ty = std::clamp(int(uv.y * q.bitmap->height), 0, q.bitmap->height - 1);
        const uint8_t* t = &q.bitmap->rgba[(size_t(ty) * q.bitmap->width + tx) * 4];
        col *= Vec4(t[0], t[1], t[2], t[3]) / 255.0f;
      }
      uint8_t* d = &out.rgba[(size_t(y) * out.width + x) * 4];
      // Half-opaque white over a zero pixel stores 128 in colour and alpha alike.
      for (int k = 0; k < 3; ++k) d[k] = uint8_t(std::lround(col[k] * 255.0f * col.a + d[k] * (1.0f - col.a)));
      d[3] = uint8_t(std::lround(255.0f * (col.a + d[3] / 255.0f * (1.0f - col.a))));
    }
  }
}

}  // namespace

Bitmap Paint(const std::vector<UiQuad>& quads, int width, int height) {
  Bitmap out(width, height);
  for (const UiQuad& q : quads) {
    FillTriangle(q, 0, 1, 2, out);
    FillTriangle(q, 0, 2, 3, out);
  }
  return out;
}

bool WritePng(const std::string& path, const Bitmap& image) {
  return engine::writePng(path, image.width, image.height, image.rgba);
}

}  // namespace uitest
