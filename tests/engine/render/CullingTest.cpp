// Which instances a pass keeps, and how the light's view follows the camera.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/render/detail/Frustum.h"
#include "engine/render/detail/ShadowCamera.h"

namespace engine {
namespace {

TEST(Frustum, KeepsWhatMayBeSeenAndDropsWhatLiesWhollyOutside) {
  // Looking along +z from the origin, 90 degrees each way, from 1 to 100.
  Mat4 viewProjection = glm::perspectiveLH_NO(90.0f * kDeg2Rad, 1.0f, 1.0f, 100.0f);
  Frustum view = Frustum::ofView(viewProjection);
  struct Case {
    Vec3 centre;
    float radius;
    bool kept;
  } cases[] = {
      {{0, 0, 50}, 1, true},      // straight ahead
      {{0, 0, -5}, 1, false},     // behind
      {{0, 0, -5}, 6, true},      // behind, but reaching past the near plane
      {{30, 0, 20}, 1, false},    // beyond the right edge
      {{20.5f, 0, 20}, 1, true},  // straddling the right edge
      {{0, -30, 20}, 1, false},   // below the bottom edge
      {{0, 0, 102}, 1, false},    // past the far plane
      {{0, 0, 100.5f}, 1, true},  // straddling the far plane
  };
  for (const Case& c : cases) {
    EXPECT_EQ(view.mayContain({c.centre, c.radius}), c.kept) << c.centre.x << " " << c.centre.y << " " << c.centre.z;
  }
}

TEST(Frustum, ShadowCastersBetweenTheLightAndTheBoxAreKept) {
  // The light shines down from 100 above onto a 20 x 20 box around the origin.
  Mat4 view = glm::lookAtLH(Vec3{0, 100, 0}, Vec3{0}, kForward);
  Mat4 lightViewProjection = glm::orthoLH_NO(-10.0f, 10.0f, -10.0f, 10.0f, 50.0f, 150.0f) * view;
  Frustum casters = Frustum::ofShadowCasters(lightViewProjection);
  Frustum box = Frustum::ofView(lightViewProjection);
  BoundingSphere aboveTheBox{{0, 80, 0}, 1};
  EXPECT_TRUE(casters.mayContain(aboveTheBox));
  EXPECT_FALSE(box.mayContain(aboveTheBox));
  EXPECT_TRUE(casters.mayContain({{9, 0, 9}, 1}));
  EXPECT_FALSE(casters.mayContain({{15, 0, 0}, 1}));   // beside the box
  EXPECT_FALSE(casters.mayContain({{0, -60, 0}, 1}));  // beyond the light's reach
}

TEST(Frustum, BoundsFollowTheWorldMatrixWithItsLargestScale) {
  Mat4 model = glm::translate(Mat4(1.0f), Vec3{10, 0, 0}) * glm::scale(Mat4(1.0f), Vec3{1, 3, 1});
  BoundingSphere s = PlaceBounds(Vec3{-1, -1, -1}, Vec3{1, 1, 3}, model);
  EXPECT_NEAR(s.centre.x, 10.0f, 1e-5f);
  EXPECT_NEAR(s.centre.z, 1.0f, 1e-5f);
  EXPECT_NEAR(s.radius, std::sqrt(24.0f) * 0.5f * 3.0f, 1e-4f);
}

// Where a world point falls in the texels of `rect`, and its depth, through the rect's
// view-projection.
Vec3 InRect(const ShadowGrid& grid, const TexelRect& rect, Vec3 world) {
  const Vec4 clip = grid.viewProjection(rect) * Vec4(world, 1.0f);
  return {Vec2(rect.corner) + (Vec2(clip) * 0.5f + 0.5f) * Vec2(rect.size), clip.z};
}

TEST(ShadowGrid, APointKeepsItsTexelAndDepthInEveryWindowOfTheGrid) {
  const Vec3 sun = glm::normalize(Vec3{0.5f, -0.8f, 0.33f});
  const ShadowGrid grid(sun, 160.0f);
  const Vec3 post{37.3f, 2.5f, -81.9f};
  const glm::ivec2 texel = grid.texelOf(post);
  const Vec3 first = InRect(grid, {texel - 100, glm::ivec2{2048}}, post);
  for (TexelRect rect : {TexelRect{texel - 2000, glm::ivec2{2048}}, TexelRect{texel - 5, glm::ivec2{128, 2048}},
                         TexelRect{{-4096, -4096}, glm::ivec2{8192}}}) {
    const Vec3 at = InRect(grid, rect, post);
    EXPECT_NEAR(at.x, first.x, 2e-2f);
    EXPECT_NEAR(at.y, first.y, 2e-2f);
    EXPECT_NEAR(at.z, first.z, 1e-5f);
  }
  EXPECT_EQ(glm::ivec2(glm::floor(Vec2(first))), texel);
  // Depth runs along the light: a point nearer the sun on the same ray is nearer in depth.
  const Vec3 nearer = post - sun * 10.0f;
  EXPECT_EQ(grid.texelOf(nearer), texel);
  EXPECT_LT(InRect(grid, {texel - 1024, glm::ivec2{2048}}, nearer).z, first.z);
}

TEST(WrapPieces, CutARectangleWhereTheMapWrapsRound) {
  struct Case {
    TexelRect rect;
    int pieces;
  } cases[] = {
      {{{10, 20}, {100, 50}}, 1},          // inside the map
      {{{-4096, 2048}, {2048, 2048}}, 1},  // exactly one period
      {{{2000, 0}, {128, 2048}}, 2},       // across the right edge
      {{{2000, 100}, {128, 2048}}, 4},     // and the top
      {{{-30, -40}, {1536, 1536}}, 4},     // across a corner
  };
  for (const Case& c : cases) {
    std::array<WrappedPiece, kMaxWrapPieces> pieces;
    ASSERT_EQ(WrapPieces(c.rect, 2048, pieces), c.pieces) << c.rect.corner.x << "," << c.rect.corner.y;
    int area = 0;
    for (int i = 0; i < c.pieces; ++i) {
      const WrappedPiece& p = pieces[static_cast<size_t>(i)];
      const TexelRect at = p.inMap();
      area += p.grid.size.x * p.grid.size.y;
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(at.corner, glm::ivec2{0})));
      EXPECT_TRUE(glm::all(glm::lessThanEqual(at.corner + at.size, glm::ivec2{2048})));
      EXPECT_TRUE(glm::all(glm::greaterThanEqual(p.grid.corner, c.rect.corner)));
      EXPECT_TRUE(glm::all(glm::lessThanEqual(p.grid.corner + p.grid.size, c.rect.corner + c.rect.size)));
    }
    EXPECT_EQ(area, c.rect.size.x * c.rect.size.y);
  }
}

TEST(StillWindow, FollowsTheViewAStripAtATimeAndIsDrawnWholeAfterAJump) {
  StillWindow window;
  const glm::ivec2 start{5120, -3072};  // the window's corner falls on a step
  TexelRect came = FollowView(window, start);
  EXPECT_EQ(came.size, glm::ivec2{kShadowMapSize}) << "the first frame draws it whole";
  const glm::ivec2 corner = window.corner;
  EXPECT_TRUE(FollowView(window, start + glm::ivec2{30, -20}).empty()) << "less than half a step away";

  came = FollowView(window, start + glm::ivec2{kStillMapStep, 0});
  EXPECT_EQ(window.corner, corner + glm::ivec2(kStillMapStep, 0));
  EXPECT_EQ(came.corner, corner + glm::ivec2(kShadowMapSize, 0)) << "the strip that came in on the right";
  EXPECT_EQ(came.size, (glm::ivec2{kStillMapStep, kShadowMapSize}));

  // Across: one axis this frame, the other the next.
  const glm::ivec2 across = start + glm::ivec2{0, -kStillMapStep};
  came = FollowView(window, across);
  EXPECT_EQ(came.size, (glm::ivec2{kStillMapStep, kShadowMapSize}));
  EXPECT_EQ(came.corner, corner) << "back on the left";
  came = FollowView(window, across);
  EXPECT_EQ(came.size, (glm::ivec2{kShadowMapSize, kStillMapStep}));
  EXPECT_EQ(came.corner, corner - glm::ivec2(0, kStillMapStep));
  EXPECT_TRUE(FollowView(window, across).empty());

  came = FollowView(window, across + glm::ivec2{900, 0});
  EXPECT_EQ(came.size, glm::ivec2{kShadowMapSize}) << "the moving square would leave the window";
}

}  // namespace
}  // namespace engine
