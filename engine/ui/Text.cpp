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

const Bitmap* Text::bitmap() {
  const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * scale)));
  if (dirty_ || pixelSize != bitmapPixelSize_) {
    bitmap_ = (font_ && !text_.empty()) ? font_->render(text_, pixelSize) : nullptr;
    bitmapPixelSize_ = pixelSize;
    dirty_ = false;
  }
  return bitmap_.get();
}

void Text::buildQuads(std::vector<UiQuad>& out, float alpha) {
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  const Bitmap* bmp = bitmap();
  if (!rt || !bmp || bmp->width == 0 || bmp->height == 0) return;
  const Placement2D p = rt->localToScreen();
  const float pixelsPerUnit = static_cast<float>(bitmapPixelSize_) / static_cast<float>(std::max(1, fontSize_));
  const Vec2 block = Vec2(bmp->width, bmp->height) / pixelsPerUnit;
  const Rect area = rt->localRect();
  const Vec2 min = area.min + (area.size - block) * AlignmentFraction(alignment);
  UiQuad q;
  q.bitmap = bmp;
  q.color = {color.r, color.g, color.b, color.a * alpha};
  q.corners[0] = p.apply(min);
  q.corners[1] = p.apply({min.x + block.x, min.y});
  q.corners[2] = p.apply(min + block);
  q.corners[3] = p.apply({min.x, min.y + block.y});
  q.uv[0] = {0.0f, 0.0f};
  q.uv[1] = {1.0f, 0.0f};
  q.uv[2] = {1.0f, 1.0f};
  q.uv[3] = {0.0f, 1.0f};
  out.push_back(q);
}

}  // namespace engine
