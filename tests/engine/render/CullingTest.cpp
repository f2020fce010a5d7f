// Which instances a pass keeps, and how the light's view follows the camera.
#include <gtest/gtest.h>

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

// Where a fixed world point falls on the shadow map, in texels.
Vec2 TexelOf(const Mat4& lightViewProjection, Vec3 world) {
  Vec4 clip = lightViewProjection * Vec4(world, 1.0f);
  return (Vec2(clip) * 0.5f + 0.5f) * static_cast<float>(kShadowMapSize);
}

TEST(ShadowCamera, TheMapMovesInWholeTexelsSoStillShadowsDoNotShimmer) {
  const Vec3 sun = glm::normalize(Vec3{0.5f, -0.8f, 0.33f});
  const float distance = 160.0f;
  const Vec3 post{37.3f, 0.0f, -81.9f};
  const Vec2 start = TexelOf(ShadowViewProjection(Vec3{0.0f}, sun, distance), post);
  // The camera glides by fractions of a texel (0.078 units) and by many texels.
  for (float step : {0.004f, 0.013f, 0.031f, 0.37f, 5.1f, 42.7f}) {
    Vec3 focus{step, 0.0f, -0.6f * step};
    Vec2 moved = TexelOf(ShadowViewProjection(focus, sun, distance), post);
    Vec2 shift = moved - start;
    EXPECT_NEAR(shift.x, std::round(shift.x), 2e-3f) << step;
    EXPECT_NEAR(shift.y, std::round(shift.y), 2e-3f) << step;
  }
  // A move of a small part of a texel leaves the map where it was.
  Vec2 nudged = TexelOf(ShadowViewProjection(Vec3{0.004f, 0.0f, 0.002f}, sun, distance), post);
  EXPECT_NEAR(nudged.x, start.x, 2e-3f);
  EXPECT_NEAR(nudged.y, start.y, 2e-3f);
}

}  // namespace
}  // namespace engine
