/*
 * Checks the engine's math helpers against values worked out by hand: integer addition that stops
 * at the limits, rotations and their yaw, and damped motion. Rotations are mostly judged by where
 * they carry the forward and up axes, because a quaternion and its negative are the same rotation
 * and comparing their components could mislead.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Math.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b) { EXPECT_LT(glm::distance(a, b), 1e-5f) << a.x << "," << a.y << "," << a.z; }

TEST(Math, SaturatingAddHoldsAtTheEndsOfTheRange) {
  constexpr int kTop = std::numeric_limits<int>::max();
  constexpr int kBottom = std::numeric_limits<int>::min();
  // The limit is tested from both sides: kTop - 3 plus 3 lands exactly on the top, while kTop - 2
  // plus 3 would pass it by one.
  const int cases[][3] = {
      {35, 3, 38},     {kTop - 3, 3, kTop},    {kTop - 2, 3, kTop},        {kTop, 20, kTop},
      {kTop, 1, kTop}, {kBottom, -1, kBottom}, {kBottom + 1, -5, kBottom}, {kTop, -1, kTop - 1},
      {-7, 7, 0},
  };
  for (const auto& [a, b, sum] : cases) EXPECT_EQ(SaturatingAdd(a, b), sum) << a << " + " << b;
}

TEST(Math, YawIsClockwiseFromNorthSeenFromAbove) {
  ExpectNear(AngleAxis(90, kUp) * kForward, kRight);
  EXPECT_NEAR(Yaw(LookRotation({1, 0, 0})), 90.0f, 1e-4f);
  EXPECT_NEAR(Yaw(LookRotation({0, 0, -1})), 180.0f, 1e-4f);
  EXPECT_NEAR(Yaw(LookRotation({-1, 0, 0})), 270.0f, 1e-4f);
}

TEST(Math, LookRotationPutsForwardOnTheDirectionAndKeepsUp) {
  Quat q = LookRotation({3, 0, 4});
  // (3, 0, 4) has length 5, so its direction is (0.6, 0, 0.8).
  ExpectNear(q * kForward, {0.6f, 0, 0.8f});
  ExpectNear(q * kUp, kUp);
  ExpectNear(LookRotation(kUp) * kForward, kUp);  // degenerate, still a rotation
}

TEST(Math, FromToAndSlerp) {
  ExpectNear(FromToRotation(kForward, kRight) * kForward, kRight);
  Quat half = Slerp(Quat(1, 0, 0, 0), AngleAxis(90, kUp), 0.5f);
  EXPECT_NEAR(Yaw(half), 45.0f, 1e-3f);
  EXPECT_NEAR(Yaw(Slerp(Quat(1, 0, 0, 0), AngleAxis(90, kUp), 3.0f)), 90.0f, 1e-3f) << "a fraction above 1 reaches";
}

TEST(Math, SmoothDampClosesAFixedShareAndNeverOvershoots) {
  // With a smoothing time of 0.2 steps, x = 10 and e = 1/294: from rest 10 units away the step
  // ends 110/294 of a unit from the goal.
  Vec3 velocity(0.0f);
  Vec3 p = SmoothDamp({10, 0, 0}, {0, 0, 0}, velocity, 0.2f * 0.02f, 0.02f);
  EXPECT_NEAR(p.x, 110.0f / 294.0f, 1e-4f);
  for (int i = 0; i < 50; ++i) {
    // The same velocity goes into each call and carries the speed from step to step.
    p = SmoothDamp(p, {0, 0, 0}, velocity, 0.2f * 0.02f, 0.02f);
    EXPECT_GE(p.x, 0.0f);
  }
}

}  // namespace
