#include "engine/ui/Sprites.h"

#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

namespace {

constexpr int kSamples = 4;  // per axis, for smooth edges
constexpr Vec4 kClear{0.0f};
constexpr Vec4 kWhite{1.0f};

Vec4 Premultiplied(Vec4 c) { return Vec4(Vec3(c) * c.a, c.a); }

void Store(uint8_t* px, Vec4 premultiplied) {
  const Vec4 straight = premultiplied.a > 0.0f ? Vec4(Vec3(premultiplied) / premultiplied.a, premultiplied.a) : kClear;
  for (int k = 0; k < 4; ++k) px[k] = static_cast<uint8_t>(std::lround(Clamp01(straight[k]) * 255.0f));
}

// A square bitmap painted by `colorAt`, which sees points in -1..1 with y up. A pixel whose four
// corners agree lies inside one region (every stroke is wider than a pixel) and takes that colour;
// only pixels on an edge are sampled finely.
template <class F>
std::shared_ptr<const Bitmap> Paint(int size, F colorAt) {
  auto bitmap = std::make_shared<Bitmap>(size, size);
  auto at = [&](float x, float y) { return colorAt(Vec2(x, y) / float(size) * 2.0f - 1.0f); };
  auto supersampled = [&](int x, int y) {
    Vec4 sum{0.0f};
    for (int sy = 0; sy < kSamples; ++sy) {
      for (int sx = 0; sx < kSamples; ++sx)
        sum += Premultiplied(at(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples));
    }
    return sum / float(kSamples * kSamples);
  };
  std::vector<Vec4> lower(size + 1), upper(size + 1);  // the corners below and above a row of pixels
  for (int x = 0; x <= size; ++x) lower[x] = at(float(x), 0.0f);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x <= size; ++x) upper[x] = at(float(x), float(y + 1));
    for (int x = 0; x < size; ++x) {
      const Vec4 c = lower[x];
      const bool uniform = c == lower[x + 1] && c == upper[x] && c == upper[x + 1];
      Store(&bitmap->rgba[(static_cast<size_t>(y) * size + x) * 4], uniform ? Premultiplied(c) : supersampled(x, y));
    }
    std::swap(lower, upper);
  }
  return bitmap;
}

bool InPolygon(Vec2 p, const Vec2* v, size_t n) {
  bool inside = false;
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
      inside = !inside;
    }
  }
  return inside;
}

// A five-pointed star's corners, point up; made once per sprite, not per painted sample.
using Star = std::array<Vec2, 10>;

Star StarCorners(float outer) {
  Star v;
  for (size_t i = 0; i < v.size(); ++i) {
    const float r = i % 2 == 0 ? outer : outer * 0.45f;
    const float a = kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
    v[i] = Vec2(std::cos(a), std::sin(a)) * r;
  }
  return v;
}

bool InStar(Vec2 p, const Star& star) { return InPolygon(p, star.data(), star.size()); }

// How far inside a box with rounded corners the point lies (negative outside).
float DepthInRoundedBox(Vec2 p, Vec2 half, float radius) {
  const Vec2 q = glm::abs(p) - half + radius;
  return radius - glm::length(glm::max(q, 0.0f)) - std::min(std::max(q.x, q.y), 0.0f);
}

bool InRoundedBox(Vec2 p, Vec2 half, float radius) { return DepthInRoundedBox(p, half, radius) >= 0.0f; }

Vec4 MedalColor(Medal kind) {
  switch (kind) {
    case Medal::Bronze: return {0.80f, 0.50f, 0.22f, 1.0f};
    case Medal::Silver: return {0.76f, 0.78f, 0.82f, 1.0f};
    case Medal::Gold: return {1.00f, 0.80f, 0.16f, 1.0f};
    case Medal::Platinum: return {0.86f, 0.94f, 0.98f, 1.0f};
  }
  return kWhite;
}

// A disc with a darker rim and an optional star, for medals and the coin.
std::shared_ptr<const Bitmap> Badge(Vec4 base, bool withStar) {
  const Star star = StarCorners(0.62f);
  return Paint(128, [base, withStar, &star](Vec2 p) {
    const float r = glm::length(p);
    if (r > 0.96f) return kClear;
    const Vec4 rim{Vec3(base) * 0.7f, 1.0f};
    if (r > 0.80f) return rim;
    if (withStar && InStar(p, star)) return Vec4(glm::mix(Vec3(base), Vec3(1.0f), 0.55f), 1.0f);
    return base;
  });
}

}  // namespace

// Each sprite is painted once for the process and never changed, so every engine shares it.
std::shared_ptr<const Bitmap> Sprites::roundedPanel() {
  static auto s = Paint(64, [](Vec2 p) { return InRoundedBox(p, Vec2(1.0f), 0.45f) ? kWhite : kClear; });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::circle() {
  static auto s = Paint(128, [](Vec2 p) { return glm::length(p) <= 1.0f ? kWhite : kClear; });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::stickRing() {
  static auto s = Paint(256, [](Vec2 p) {
    const float r = glm::length(p);
    if (r > 0.98f) return kClear;
    return r > 0.90f ? kWhite : Vec4(1.0f, 1.0f, 1.0f, 0.18f);
  });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::stickKnob() {
  static auto s = Paint(128, [](Vec2 p) {
    const float r = glm::length(p);
    if (r > 0.98f) return kClear;
    return r > 0.86f ? Vec4(0.75f, 0.75f, 0.75f, 1.0f) : kWhite;
  });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::arrow() {
  static auto s = Paint(128, [](Vec2 p) {
    static constexpr Vec2 head[3] = {{0.0f, 0.95f}, {-0.7f, 0.1f}, {0.7f, 0.1f}};
    const bool shaft = std::abs(p.x) <= 0.25f && p.y >= -0.9f && p.y <= 0.15f;
    return shaft || InPolygon(p, head, 3) ? kWhite : kClear;
  });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::star() {
  static auto s = Paint(
      128, [star = StarCorners(0.98f)](Vec2 p) { return InStar(p, star) ? Vec4(1.0f, 0.85f, 0.2f, 1.0f) : kClear; });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::medal(Medal kind) {
  static const std::array<std::shared_ptr<const Bitmap>, 4> medals = {
      Badge(MedalColor(Medal::Bronze), true), Badge(MedalColor(Medal::Silver), true),
      Badge(MedalColor(Medal::Gold), true), Badge(MedalColor(Medal::Platinum), true)};
  return medals[static_cast<size_t>(kind)];
}

std::shared_ptr<const Bitmap> Sprites::coin() {
  static auto s = Badge({1.0f, 0.78f, 0.1f, 1.0f}, false);
  return s;
}

std::shared_ptr<const Bitmap> Sprites::pauseIcon() {
  static auto s = Paint(128, [](Vec2 p) {
    const bool bar = std::abs(p.y) <= 0.7f && std::abs(p.x) >= 0.15f && std::abs(p.x) <= 0.5f;
    return bar ? kWhite : kClear;
  });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::focusRing() {
  static auto s = Paint(kFocusRingSize, [](Vec2 p) {
    constexpr float kPixel = 2.0f / kFocusRingSize;
    constexpr Vec4 kDark{0.02f, 0.03f, 0.08f, 0.9f};
    const float depth = DepthInRoundedBox(p, Vec2(1.0f), (kFocusRingCorner - 2) * kPixel) / kPixel;
    if (depth < 0.0f || depth > kFocusRingWidth) return kClear;
    return depth < 2.0f || depth > kFocusRingWidth - 2.0f ? kDark : kWhite;
  });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::playIcon() {
  static auto s = Paint(128, [](Vec2 p) {
    static constexpr Vec2 triangle[3] = {{-0.45f, -0.65f}, {0.65f, 0.0f}, {-0.45f, 0.65f}};
    return InPolygon(p, triangle, 3) ? kWhite : kClear;
  });
  return s;
}

namespace {
// The speaker's box and horn, open to the right, shared by the two sound icons.
bool InSpeaker(Vec2 p) {
  static constexpr Vec2 cone[4] = {{-0.75f, -0.25f}, {-0.45f, -0.25f}, {-0.45f, 0.25f}, {-0.75f, 0.25f}};
  static constexpr Vec2 horn[4] = {{-0.45f, -0.25f}, {0.0f, -0.65f}, {0.0f, 0.65f}, {-0.45f, 0.25f}};
  return InPolygon(p, cone, 4) || InPolygon(p, horn, 4);
}
}  // namespace

std::shared_ptr<const Bitmap> Sprites::soundIcon() {
  static auto s = Paint(128, [](Vec2 p) {
    const float r = glm::length(p);
    const bool wave =
        p.x > 0.1f && std::abs(p.y) < p.x * 1.2f && ((r > 0.30f && r < 0.42f) || (r > 0.58f && r < 0.70f));
    return InSpeaker(p) || wave ? kWhite : kClear;
  });
  return s;
}

std::shared_ptr<const Bitmap> Sprites::soundOffIcon() {
  static auto s = Paint(128, [](Vec2 p) {
    // A cross where the waves would be: two strokes through (0.45, 0).
    const Vec2 d = p - Vec2(0.45f, 0.0f);
    const bool cross = std::abs(d.x) < 0.3f && std::abs(d.y) < 0.3f &&
                       (std::abs(d.x - d.y) < 0.09f * 1.414f || std::abs(d.x + d.y) < 0.09f * 1.414f);
    return InSpeaker(p) || cross ? kWhite : kClear;
  });
  return s;
}

}  // namespace engine
