#include "engine/ui/Image.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// A huge rectangle over a tiny tile would make millions of quads; past this it stretches instead.
constexpr float kMaxTiles = 4096.0f;

// The quad covering local rectangle `r` that shows the bitmap's part `uvMin`..`uvMax`.
UiQuad MakeQuad(const Placement2D& p, Rect r, Vec2 uvMin, Vec2 uvMax, const Bitmap* bitmap, Vec4 color) {
  UiQuad q;
  q.bitmap = bitmap;
  q.color = color;
  q.corners[0] = p.apply(r.min);
  q.corners[1] = p.apply({r.max().x, r.min.y});
  q.corners[2] = p.apply(r.max());
  q.corners[3] = p.apply({r.min.x, r.max().y});
  q.uv[0] = uvMin;
  q.uv[1] = {uvMax.x, uvMin.y};
  q.uv[2] = uvMax;
  q.uv[3] = {uvMin.x, uvMax.y};
  return q;
}

}  // namespace

void Image::buildQuads(std::vector<UiQuad>& out, float alpha) {
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  if (!rt) return;
  const Placement2D p = rt->localToScreen();
  const Rect r = rt->localRect();
  const Vec4 tint{color.r, color.g, color.b, color.a * alpha};
  const Bitmap* bitmap = sprite.get();

  if (type == Type::Filled) {
    const float f = Clamp01(fillAmount);
    if (f <= 0.0f) return;
    out.push_back(MakeQuad(p, {r.min, {r.size.x * f, r.size.y}}, {0.0f, 0.0f}, {f, 1.0f}, bitmap, tint));
    return;
  }
  const Vec2 tile = bitmap ? Vec2(bitmap->width, bitmap->height) * tileScale : Vec2(0.0f);
  const bool tiles = type == Type::Tiled && tile.x > 0.0f && tile.y > 0.0f &&
                     std::ceil(r.size.x / tile.x) * std::ceil(r.size.y / tile.y) <= kMaxTiles;
  if (!tiles) {
    out.push_back(MakeQuad(p, r, {0.0f, 0.0f}, {1.0f, 1.0f}, bitmap, tint));
    return;
  }
  // Whole tiles from the lower-left corner; the last column and row show only the part that fits.
  for (float y = 0.0f; y < r.size.y; y += tile.y) {
    const float h = std::min(tile.y, r.size.y - y);
    for (float x = 0.0f; x < r.size.x; x += tile.x) {
      const float w = std::min(tile.x, r.size.x - x);
      const Rect cell{r.min + Vec2(x, y), {w, h}};
      out.push_back(MakeQuad(p, cell, {0.0f, 0.0f}, {w / tile.x, h / tile.y}, bitmap, tint));
    }
  }
}

}  // namespace engine
