#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/render/VisibleOctagon.h"

namespace engine {
namespace {

constexpr int kSize = 16;

std::vector<uint8_t> Paint(const std::function<bool(int, int)>& shows) {
  std::vector<uint8_t> rgba(kSize * kSize * 4, 0);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) rgba[(y * kSize + x) * 4 + 3] = shows(x, y) ? 255 : 0;
  }
  return rgba;
}

// Inside or on the edge of a convex polygon wound counter-clockwise.
bool Holds(const VisibleOctagon& o, Vec2 p) {
  for (int i = 0; i < o.count; ++i) {
    const Vec2 a = o.corners[static_cast<size_t>(i)];
    const Vec2 b = o.corners[static_cast<size_t>((i + 1) % o.count)];
    if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < -1e-5f) return false;
  }
  return true;
}

float Area(const VisibleOctagon& o) {
  float twice = 0.0f;
  for (int i = 0; i < o.count; ++i) {
    const Vec2 a = o.corners[static_cast<size_t>(i)];
    const Vec2 b = o.corners[static_cast<size_t>((i + 1) % o.count)];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice * 0.5f;
}

TEST(VisibleOctagon, NothingShowsInAClearTextureAndAllOfAnOpaqueOne) {
  EXPECT_EQ(VisibleOctagonOf(kSize, kSize, Paint([](int, int) { return false; })).count, 0);
  const VisibleOctagon whole = VisibleOctagonOf(kSize, kSize, Paint([](int, int) { return true; }));
  ASSERT_EQ(whole.count, 4);
  EXPECT_EQ(whole.corners[0], (Vec2{0, 0}));
  EXPECT_EQ(whole.corners[2], (Vec2{1, 1}));
  EXPECT_EQ(VisibleOctagonOf(kSize, kSize, {}).count, 0) << "pixels that do not fill the size";
}

// Every texel that shows, with the half texel round it that a filtered sample still takes some of,
// lies inside; and a round shape leaves out the corners of its square.
TEST(VisibleOctagon, HoldsWhatFilteringTakesFromTheTexelsThatShowAndLeavesOutTheRest) {
  const struct {
    std::string name;
    std::function<bool(int, int)> shows;
    float largestArea;
  } cases[] = {
      {"disc", [](int x, int y) { return (x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f) < 56.0f; }, 0.85f},
      {"lone texel", [](int x, int y) { return x == 5 && y == 9; }, 0.06f},
      {"diagonal", [](int x, int y) { return x == y; }, 0.5f},
      {"other diagonal", [](int x, int y) { return x + y == kSize - 1; }, 0.5f},
      {"corner", [](int x, int y) { return x == kSize - 1 && y == kSize - 1; }, 0.03f},
  };
  for (const auto& c : cases) {
    const VisibleOctagon o = VisibleOctagonOf(kSize, kSize, Paint(c.shows));
    ASSERT_GE(o.count, 3) << c.name;
    ASSERT_LE(o.count, 8) << c.name;
    EXPECT_GT(Area(o), 0.0f) << c.name << ": counter-clockwise";
    EXPECT_LE(Area(o), c.largestArea) << c.name;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        if (!c.shows(x, y)) continue;
        for (Vec2 reach : {Vec2{-0.5f, -0.5f}, Vec2{1.5f, -0.5f}, Vec2{1.5f, 1.5f}, Vec2{-0.5f, 1.5f}}) {
          const Vec2 p = glm::clamp((Vec2(static_cast<float>(x), static_cast<float>(y)) + reach) / float{kSize},
                                    Vec2{0.0f}, Vec2{1.0f});
          EXPECT_TRUE(Holds(o, p)) << c.name << " texel " << x << "," << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace engine
