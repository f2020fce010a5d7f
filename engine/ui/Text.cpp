#include "engine/ui/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/TextShaper.h"

namespace engine {

namespace {

// Where the block of size `block` sits inside `area` for an alignment: 0, 0.5 or 1 on each axis.
Vec2 AlignmentFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  const int column = i % 3, row = i / 3;
  return {0.5f * static_cast<float>(column), 1.0f - 0.5f * static_cast<float>(row)};
}

bool IsSpace(char32_t cp) { return cp == U' ' || cp == 0x3000; }

// Chinese and Japanese are written without spaces: a line may end before any of their characters.
bool IsIdeograph(char32_t cp) {
  return (cp >= 0x3040 && cp <= 0x30FF) || (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
         (cp >= 0xF900 && cp <= 0xFAFF);
}

// An opening bracket stays with what it opens.
bool IsOpening(char32_t cp) { return cp == U'(' || cp == 0xFF08 || cp == 0x300A || cp == 0x300C; }

// The two lines of a break: the first ends at `end` (a space there is dropped), the second
// starts at `next`.
struct Break {
  size_t end;
  size_t next;
};

// Calls `visit` for every place the text may be broken onto a second line.
template <class F>
void ForEachBreak(std::string_view text, F visit) {
  char32_t previous = 0;
  size_t previousStart = 0;
  for (size_t at = 0; at < text.size();) {
    const size_t start = at;
    const char32_t cp = detail::DecodeNext(text, at);
    if (start > 0 && IsSpace(previous)) visit(Break{previousStart, start});
    if (start > 0 && IsIdeograph(cp) && !IsSpace(previous) && !IsOpening(previous)) visit(Break{start, start});
    previous = cp;
    previousStart = start;
  }
}

}  // namespace

int TextLayout::width() const {
  int w = 0;
  for (int i = 0; i < lineCount; ++i) w = std::max(w, lines[i].width);
  return w;
}

int TextLayout::height() const {
  int h = 0;
  for (int i = 0; i < lineCount; ++i) h += lines[i].height;
  return h;
}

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

bool Text::fits() const { return layout_.width() <= boxWidth_ && layout_.height() <= boxHeight_; }

bool Text::layOutOneLine(int pixelSize) {
  font_->layout(text_, pixelSize, layout_.lines[0]);
  layout_.lineCount = 1;
  layout_.pixelSize = pixelSize;
  return fits();
}

// The break that leaves the wider of the two lines narrowest.
bool Text::layOutTwoLines(int pixelSize) {
  std::string_view text = text_;
  Break best{0, 0};
  int bestWidth = INT_MAX;
  ForEachBreak(text, [&](Break b) {
    font_->layout(text.substr(0, b.end), pixelSize, layout_.lines[0]);
    font_->layout(text.substr(b.next), pixelSize, layout_.lines[1]);
    const int width = std::max(layout_.lines[0].width, layout_.lines[1].width);
    if (width < bestWidth) bestWidth = width, best = b;
  });
  if (bestWidth == INT_MAX) return false;
  font_->layout(text.substr(0, best.end), pixelSize, layout_.lines[0]);
  font_->layout(text.substr(best.next), pixelSize, layout_.lines[1]);
  layout_.lineCount = 2;
  layout_.pixelSize = pixelSize;
  return fits();
}

// One line at the asked size if it fits, else one line shrunk toward the floor, else two lines at
// the largest size that fits; when nothing fits, one line at the floor size.
void Text::fitInto(int wanted) {
  layout_.wantedPixelSize = wanted;
  layout_.overflows = false;
  const int floor = std::max(1, static_cast<int>(std::lround(static_cast<float>(wanted) * kMinFitScale)));
  for (int lines = 1; lines <= TextLayout::kMaxLines; ++lines) {
    for (int size = wanted;;) {
      if (lines == 1 ? layOutOneLine(size) : layOutTwoLines(size)) return;
      if (size <= floor || layout_.lineCount != lines) break;
      size = std::max(floor, std::min(size - 1, nextGuess(size)));
    }
  }
  layout_.overflows = true;
  layOutOneLine(floor);
}

// Widths and heights grow with the size, so the size that would just fit is the share of the box
// the text takes; hinting may still leave it a pixel over, and the caller then tries the next.
int Text::nextGuess(int size) const {
  const float w = static_cast<float>(boxWidth_) / static_cast<float>(std::max(1, layout_.width()));
  const float h = static_cast<float>(boxHeight_) / static_cast<float>(std::max(1, layout_.height()));
  return static_cast<int>(static_cast<float>(size) * std::min(w, h));
}

const TextLayout& Text::layout() {
  const Canvas* canvas = gameObject().getComponentInParent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const int wanted = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSize_) * scale)));
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  const Vec2 box = rt ? rt->localRect().size * scale : Vec2(static_cast<float>(INT_MAX));
  // In whole pixels, as the shaped lines are measured.
  const int boxWidth = static_cast<int>(std::min(box.x + 0.5f, static_cast<float>(INT_MAX / 2)));
  const int boxHeight = static_cast<int>(std::min(box.y + 0.5f, static_cast<float>(INT_MAX / 2)));
  if (!dirty_ && wanted == layout_.wantedPixelSize && boxWidth == boxWidth_ && boxHeight == boxHeight_) {
    return layout_;
  }
  boxWidth_ = boxWidth;
  boxHeight_ = boxHeight;
  dirty_ = false;
  if (font_) {
    fitInto(wanted);
  } else {
    layout_.lineCount = 0;
    layout_.wantedPixelSize = layout_.pixelSize = wanted;
    layout_.overflows = false;
  }
  return layout_;
}

void Text::buildQuads(std::vector<UiQuad>& out, float alpha) {
  const RectTransform* rt = gameObject().getComponent<RectTransform>();
  const TextLayout& shaped = layout();
  if (!rt || shaped.lineCount == 0) return;
  const Placement2D p = rt->localToScreen();
  const float unitsPerPixel = static_cast<float>(std::max(1, fontSize_)) / static_cast<float>(shaped.wantedPixelSize);
  const Vec2 block = Vec2(shaped.width(), shaped.height()) * unitsPerPixel;
  const Rect area = rt->localRect();
  const Vec2 align = AlignmentFraction(alignment);
  const Vec2 origin = area.min + (area.size - block) * align;
  const Vec4 tint{color.r, color.g, color.b, color.a * alpha};
  float top = origin.y + block.y;  // lines go down from the block's top
  for (int i = 0; i < shaped.lineCount; ++i) {
    const TextLine& line = shaped.lines[i];
    top -= static_cast<float>(line.height) * unitsPerPixel;
    const Vec2 lineOrigin{origin.x + (block.x - static_cast<float>(line.width) * unitsPerPixel) * align.x, top};
    for (const PlacedGlyph& g : line.glyphs) {
      const Vec2 min = lineOrigin + Vec2(g.x, g.y) * unitsPerPixel;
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
}

}  // namespace engine
