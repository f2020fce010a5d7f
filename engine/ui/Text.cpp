#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

// Where the block of size `block` sits inside `area` for an alignment: 0, 0.5 or 1 on each axis.
Vec2 AlignmentFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

}  // namespace

void Text::setText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
}

void Text::setFont(std::shared_ptr<Font> font) {
  if (font == font_) return;
  font_ = std::move(font);
  dirty_ = true;
}

void Text::setFontSize(int size) {
  if (size == fontSize_) return;
  fontSize_ = size;
  dirty_ = true;
}

const TextLine& Text::line() {
  const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * scale)));
  if (dirty_ || pixelSize != linePixelSize_) {
    if (font_) {
      font_->layout(text_, pixelSize, line_);
    } else {
      line_.glyphs.clear();
      line_.width = line_.height = 0;
    }
    linePixelSize_ = pixelSize;
    dirty_ = false;
  }
  return line_;
}

void Text::buildQuads(std::vector<UiQuad>& out, float alpha) {
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  const TextLine& shaped = line();
  if (!rt || shaped.glyphs.empty()) return;
  const Placement2D p = rt->localToScreen();
  const float unitsPerPixel = static_cast<float>(std::max(1, fontSize_)) / static_cast<float>(linePixelSize_);
  const Vec2 block = Vec2(shaped.width, shaped.height) * unitsPerPixel;
  const Rect area = rt->localRect();
  const Vec2 origin = area.min + (area.size - block) * AlignmentFraction(alignment);
  const Vec4 tint{color.r, color.g, color.b, color.a * alpha};
  for (const PlacedGlyph& g : shaped.glyphs) {
    const Vec2 min = origin + Vec2(g.x, g.y) * unitsPerPixel;
    const Vec2 max = min + Vec2(g.width, g.height) * unitsPerPixel;
    const float texel = 1.0f / static_cast<float>(g.page->width);
    const Vec2 uvMin = Vec2(g.pageX, g.pageY) * texel, uvMax = Vec2(g.pageX + g.width, g.pageY + g.height) * texel;
    UiQuad q;
    q.bitmap = g.page;
    q.color = tint;
    q.corners[0] = p.apply(min);
    q.corners[1] = p.apply({max.x, min.y});
    q.corners[2] = p.apply(max);
    q.corners[3] = p.apply({min.x, max.y});
    q.uv[0] = uvMin;
    q.uv[1] = {uvMax.x, uvMin.y};
    q.uv[2] = uvMax;
    q.uv[3] = {uvMin.x, uvMax.y};
    out.push_back(q);
  }
}

}  // namespace engine
