/*
 * Stores flat-coloured outlines in the order they are added and renders that list in two ways.
 * roundedBox, disc and polygon append a shape with its bounding box; raster samples the blended
 * colour from colorAt, and svg writes one element per shape. A new outline type needs a branch in
 * both colorAt and svg, whose last branch treats whatever is neither box nor disc as a polygon.
 */
#include "engine/ui/VectorPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace engine {

namespace {

// Per axis and pixel: enough for the smallest icon (16 px), where a stroke is a pixel or two wide.
constexpr int kSamples = 8;

// Folds the point into one quadrant and measures its distance from the centre of the corner's
// circle. With half (1, 0.5) and radius 0.2, the point (0.95, 0.45) gives q = (0.15, 0.15), whose
// length 0.21 puts it outside, though a sharp corner would hold it.
bool InRoundedBox(Vec2 p, Vec2 half, float radius) {
  const Vec2 q = glm::abs(p) - half + radius;
  return glm::length(glm::max(q, 0.0f)) + std::min(std::max(q.x, q.y), 0.0f) <= radius;
}

// Counts the edges crossed by a ray towards +x; an odd count means inside. The y comparison drops
// horizontal edges, so the division never has a zero divisor, and counts a corner shared by a
// rising pair of edges once. With no corners the loop does not run.
bool InPolygon(Vec2 p, const std::vector<Vec2>& v) {
  bool inside = false;
  for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      inside = !inside;
    }
  }
  return inside;
}

// The picture's square -1..1 (y up) onto an image of `size` units with y down, as SVG has it.
struct SvgFrame {
  float size;
  float x(float v) const { return (v + 1.0f) * 0.5f * size; }
  // Flipped: at size 100, y = 1 maps to 0 and y = -1 to 100.
  float y(float v) const { return (1.0f - v) * 0.5f * size; }
  float length(float v) const { return v * 0.5f * size; }
};

std::string SvgPaint(Vec4 c) {
  char text[64];
  // Clamping keeps each channel within two hex digits; 0.5 becomes 128, written 80.
  auto byte = [](float v) { return static_cast<int>(std::lround(Clamp01(v) * 255.0f)); };
  std::snprintf(text, sizeof text, R"(fill="#%02x%02x%02x")", byte(c.r), byte(c.g), byte(c.b));
  std::string paint = text;
  // SVG paints opaque by default, so full alpha needs no attribute.
  if (c.a < 1.0f) {
    std::snprintf(text, sizeof text, R"( fill-opacity="%.3g")", c.a);
    paint += text;
  }
  return paint;
}

std::string Number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", v);
  return text;
}

}  // namespace

VectorPicture& VectorPicture::roundedBox(Vec2 center, Vec2 half, float cornerRadius, Vec4 color) {
  shapes_.push_back({RoundedBox{center, half, cornerRadius}, color, center - half, center + half});
  return *this;
}

VectorPicture& VectorPicture::disc(Vec2 center, float radius, Vec4 color) {
  shapes_.push_back({Disc{center, radius}, color, center - Vec2(radius), center + Vec2(radius)});
  return *this;
}

VectorPicture& VectorPicture::polygon(std::vector<Vec2> corners, Vec4 color) {
  Vec2 low(0.0f), high(0.0f);
  // Starting from the first corner rather than zero keeps the origin out of the box unless the
  // polygon reaches it.
  if (!corners.empty()) low = high = corners.front();
  for (Vec2 c : corners) {
    low = glm::min(low, c);
    high = glm::max(high, c);
  }
  shapes_.push_back({Polygon{std::move(corners)}, color, low, high});
  return *this;
}

// Premultiplied, each shape over the ones before it.
Vec4 VectorPicture::colorAt(Vec2 p) const {
  Vec4 out{0.0f};
  for (const Shape& shape : shapes_) {
    // A cheap rejection before the exact test. The box must never be smaller than the outline, or
    // parts of the shape would vanish.
    if (p.x < shape.low.x || p.y < shape.low.y || p.x > shape.high.x || p.y > shape.high.y) continue;
    const bool inside = std::visit(
        [p](const auto& o) {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, RoundedBox>) return InRoundedBox(p - o.center, o.half, o.cornerRadius);
          if constexpr (std::is_same_v<T, Disc>) return glm::length(p - o.center) <= o.radius;
          if constexpr (std::is_same_v<T, Polygon>) return InPolygon(p, o.corners);
        },
        shape.outline);
    // Half-clear red over opaque blue gives (0.5, 0, 0.5, 1).
    if (inside) out = Vec4(Vec3(shape.color) * shape.color.a, shape.color.a) + out * (1.0f - shape.color.a);
  }
  return out;
}

Bitmap VectorPicture::raster(int size) const {
  Bitmap bitmap(size, size);
  const float step = 2.0f / static_cast<float>(size * kSamples);
  const float half = 1.0f / static_cast<float>(size);  // half a pixel
  // The colour at every half pixel, three rows at a time: a pixel whose nine points agree lies in
  // one region (no shape is narrower than half a pixel) and takes that colour; only pixels on an
  // edge are sampled finely.
  const size_t points = 2 * static_cast<size_t>(size) + 1;
  // The bottom, middle and top grid rows of the current pixel row; neighbouring pixels share their
  // border points, so size 16 needs 33 points a row.
  std::vector<Vec4> rows[3];
  auto gridRow = [&](int k, std::vector<Vec4>& row) {
    row.resize(points);
    for (size_t i = 0; i < points; ++i)
      row[i] = colorAt({static_cast<float>(i) * half - 1.0f, static_cast<float>(k) * half - 1.0f});
  };
  // Goes into rows[2] because the loop's first swap moves it to rows[0]. From then on each pixel
  // row's top becomes the next one's bottom, and only two new rows are computed.
  gridRow(0, rows[2]);
  for (int y = 0; y < size; ++y) {
    std::swap(rows[0], rows[2]);
    gridRow(2 * y + 1, rows[1]);
    gridRow(2 * y + 2, rows[2]);
    for (int x = 0; x < size; ++x) {
      const size_t i = 2 * static_cast<size_t>(x);
      const Vec4 first = rows[0][i];
      bool uniform = true;
      for (const std::vector<Vec4>& row : rows) {
        // Exact comparison works because points covered by the same shapes go through the same
        // arithmetic.
        uniform = uniform && row[i] == first && row[i + 1] == first && row[i + 2] == first;
      }
      Vec4 c = first;
      if (!uniform) {
        Vec4 sum{0.0f};
        for (int sy = 0; sy < kSamples; ++sy) {
          for (int sx = 0; sx < kSamples; ++sx) {
            // The 0.5 puts each sample in the middle of its cell, so none lies on the pixel's
            // border.
            const Vec2 p((static_cast<float>(x * kSamples + sx) + 0.5f) * step - 1.0f,
                         (static_cast<float>(y * kSamples + sy) + 0.5f) * step - 1.0f);
            sum += colorAt(p);
          }
        }
        // The average is taken on premultiplied colours, so clear samples do not darken an edge:
        // half opaque red and half clear gives (0.5, 0, 0, 0.5), which the division below turns
        // back into pure red at alpha 0.5.
        c = sum / static_cast<float>(kSamples * kSamples);
      }
      // A clear pixel has no colour to recover, and dividing by its alpha would divide by zero.
      const Vec4 straight = c.a > 0.0f ? Vec4(Vec3(c) / c.a, c.a) : Vec4(0.0f);
      uint8_t* px = &bitmap.rgba[(static_cast<size_t>(y) * size + x) * 4];
      for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(std::lround(Clamp01(straight[k]) * 255.0f));
    }
  }
  return bitmap;
}

std::string VectorPicture::svg(int size) const {
  const SvgFrame f{static_cast<float>(size)};
  const std::string s = std::to_string(size);
  std::string out = R"(<svg xmlns="http://www.w3.org/2000/svg" width=")" + s + R"(" height=")" + s +
                    R"(" viewBox="0 0 )" + s + " " + s + "\">\n";
  for (const Shape& shape : shapes_) {
    out += std::visit(
        [&f](const auto& o) -> std::string {
          using T = std::decay_t<decltype(o)>;
          if constexpr (std::is_same_v<T, RoundedBox>) {
            // SVG places a rectangle by its upper-left corner, hence center.y + half.y. At size
            // 100, a box at the origin with half (0.5, 0.25) gets x 25, y 37.5, width 50 and
            // height 25.
            return "<rect x=\"" + Number(f.x(o.center.x - o.half.x)) + "\" y=\"" + Number(f.y(o.center.y + o.half.y)) +
                   "\" width=\"" + Number(f.length(2.0f * o.half.x)) + "\" height=\"" +
                   Number(f.length(2.0f * o.half.y)) + "\" rx=\"" + Number(f.length(o.cornerRadius)) + "\" ";
          } else if constexpr (std::is_same_v<T, Disc>) {
            return "<circle cx=\"" + Number(f.x(o.center.x)) + "\" cy=\"" + Number(f.y(o.center.y)) + "\" r=\"" +
                   Number(f.length(o.radius)) + "\" ";
          } else {
            std::string points;
            for (Vec2 c : o.corners) {
              if (!points.empty()) points += ' ';
              points += Number(f.x(c.x)) + "," + Number(f.y(c.y));
            }
            return "<polygon points=\"" + points + "\" ";
          }
        },
        shape.outline);
    out += SvgPaint(shape.color) + "/>\n";
  }
  return out + "</svg>\n";
}

}  // namespace engine
