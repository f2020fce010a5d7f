/*
 * Casts rays from the origin along a row of boxes and checks which one is hit, how far away, and
 * what is skipped. The fixture sets a trigger at z 1, a box on the ignored layer at 2, and solid
 * boxes at 5 and 10, so a default ray has to pass the first two. No steps are run before casting.
 */
#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/physics/PhysicsScene.h"

using engine::Physics;
using engine::RaycastHit;
using engine::Vec3;
using test::PhysicsScene;

namespace {

class Raycast : public ::testing::Test {
 protected:
  void SetUp() override {
    wall("near", {0, 0, 5}, 3);
    wall("far", {0, 0, 10}, 0);
    wall("hidden", {0, 0, 2}, engine::kIgnoreRaycastLayer);
    engine::GameObject& zone = s.object("zone", {0, 0, 1});
    s.box(zone, {2, 2, 0.5f}, true);
  }
  void wall(const std::string& name, Vec3 at, int layer) {
    engine::GameObject& o = s.object(name, at);
    o.setLayer(layer);  // a static collider takes its object's layer when it is switched on
    s.box(o, {2, 2, 1});
  }
  PhysicsScene s;
};

TEST_F(Raycast, ReturnsTheNearestSolidHitPastTriggersAndIgnoredLayer) {
  RaycastHit hit;
  // The direction has length 2 but the distance is still 4.5, from the origin to the near face at
  // 5 - 0.5, so it is measured in world units.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit));
  EXPECT_EQ(hit.object->name(), "near");
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
  EXPECT_NE(hit.collider, nullptr);
  EXPECT_EQ(hit.body, nullptr);
}

TEST_F(Raycast, RespectsMaskAndLength) {
  struct Case {
    float length;
    uint32_t mask;
    const char* expected;  // nullptr: no hit
  };
  // Leaving out layer 3 skips "near" and reaches "far", and a mask with just the ignored layer
  // finds "hidden". Lengths 4.0 and 4.6 fall on either side of the face at 4.5.
  const Case cases[] = {
      {std::numeric_limits<float>::infinity(), engine::kDefaultRaycastLayers & ~(1u << 3), "far"},
      {std::numeric_limits<float>::infinity(), 1u << engine::kIgnoreRaycastLayer, "hidden"},
      {4.0f, engine::kDefaultRaycastLayers, nullptr},
      {4.6f, engine::kDefaultRaycastLayers, "near"},
      {100.0f, 0u, nullptr},
  };
  for (const Case& c : cases) {
    RaycastHit hit;
    bool found = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, c.length, c.mask);
    EXPECT_EQ(found, c.expected != nullptr) << c.length << " " << c.mask;
    if (found && c.expected) {
      EXPECT_EQ(hit.object->name(), c.expected);
    }
  }
}

TEST_F(Raycast, BadRaysHitNothing) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, -1.0f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, std::numeric_limits<float>::quiet_NaN()));
}

TEST_F(Raycast, HitsABodyAndNamesIt) {
  // The car's front is at z 3, ahead of "near" at 4.5. Unlike the static boxes, it must fill in
  // the hit's body.
  engine::RigidBody& body = s.crate("car", {0, 0, 3.5f}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
  EXPECT_EQ(hit.body, &body);
  EXPECT_EQ(hit.object, &body.gameObject());
}

}  // namespace
