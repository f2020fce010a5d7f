/*
 * Runs dynamic, kinematic and static bodies through fixed steps and checks where they end up, how
 * forces, layers and collider changes act on them, and that a repeated scene gives identical
 * numbers. Each test builds its own PhysicsScene, adds objects through its builders, advances with
 * steps() and then reads the bodies or casts rays. Changes to a body between steps are followed by
 * at least one more step before the result is read, while static colliders can be counted and hit
 * by rays without any step.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/MeshCollider.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::ForceMode;
using engine::Vec3;
using test::PhysicsScene;

namespace {

TEST(RigidBody, FallsUnderGravityAndComesToRestOnAStaticBox) {
  PhysicsScene s;
  s.ground();
  engine::RigidBody& body = s.crate("crate", {0, 5, 0}, {1, 1, 1});
  // Ten steps are 0.2 s, so passing -1.5 takes a gravity of more than 7.5 units/s^2.
  s.steps(10);
  EXPECT_LT(body.velocity().y, -1.5f) << "falling";
  EXPECT_LT(body.position().y, 5.0f);
  s.steps(150);
  EXPECT_NEAR(body.position().y, 0.5f, 0.05f) << "resting on the ground's top face";
  EXPECT_LT(body.speed(), 0.05f);
  // The object's transform has to follow the simulated body, or whatever reads the transform would
  // lag behind.
  EXPECT_NEAR(s.engine.world().findByName("crate")->transform().position().y, body.position().y, 1e-6f);
}

// Asleep after seconds at rest, as parked cars are, yet pushed like any body when something rams it.
TEST(RigidBody, ABodyLongAtRestIsPushedWhenRammed) {
  PhysicsScene s;
  s.ground();
  engine::RigidBody& parked = s.crate("parked", {0, 0.5f, 0}, {1, 1, 1});
  s.steps(250);
  // Gravity is off and the ram starts 0.05 above the ground, so it slides freely. The faces are 5
  // units apart, which takes 50 of the 100 steps at 0.1 per step; the rest is pushing time.
  engine::RigidBody& ram = s.crate("ram", {-6, 0.55f, 0}, {1, 1, 1}, 5.0f);
  ram.setUseGravity(false);
  ram.setVelocity({5, 0, 0});
  s.steps(100);
  EXPECT_GT(parked.position().x, 2.0f);
  EXPECT_LT(parked.position().x, ram.position().x + 5.0f) << "pushed, not thrown";
  EXPECT_NEAR(parked.position().y, 0.5f, 0.1f) << "still on the ground";
}

TEST(RigidBody, ContinuousForceLastsExactlyOneStep) {
  PhysicsScene s;
  engine::RigidBody& body = s.crate("crate", {0, 0, 0}, {1, 1, 1}, 2.0f);
  body.setUseGravity(false);
  s.steps(1);
  body.addForce({10, 0, 0});  // 2 kg: 5 m/s^2 for one 0.02 s step
  s.steps(1);
  EXPECT_NEAR(body.velocity().x, 0.1f, 1e-4f);
  // A force that stayed on would add 0.1 in each of these steps and end at 0.6.
  s.steps(5);
  EXPECT_NEAR(body.velocity().x, 0.1f, 1e-4f) << "cleared after its step";
}

TEST(RigidBody, ForceModesScaleByMassAsNamed) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one step of a push of 4 on a 2 kg body
  };
  // For a push of 4 on 2 kg the four modes give 0.04, 0.08, 2 and 4: the first two are spread over
  // the step's 0.02 s, and the first and third are divided by mass.
  for (Case c : {Case{ForceMode::Force, 4.0f / 2 * 0.02f}, Case{ForceMode::Acceleration, 4.0f * 0.02f},
                 Case{ForceMode::Impulse, 4.0f / 2}, Case{ForceMode::VelocityChange, 4.0f}}) {
    PhysicsScene s;
    engine::RigidBody& body = s.crate("crate", {0, 0, 0}, {1, 1, 1}, 2.0f);
    body.setUseGravity(false);
    body.addForce({4, 0, 0}, c.mode);
    s.steps(1);
    EXPECT_NEAR(body.velocity().x, c.expected, 1e-4f) << static_cast<int>(c.mode);
  }
}

TEST(RigidBody, MovingTheTransformMovesTheBody) {
  PhysicsScene s;
  engine::RigidBody& body = s.crate("crate", {0, 0, 0}, {1, 1, 1});
  body.setUseGravity(false);
  s.steps(1);
  // One step has already run, so this moves a body the simulation holds rather than setting its
  // starting pose.
  body.transform().setPosition({10, 0, 0});
  s.steps(1);
  EXPECT_NEAR(body.position().x, 10.0f, 1e-5f);
  engine::RaycastHit hit;
  EXPECT_TRUE(engine::Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f) << "the collision shape came along";
}

TEST(RigidBody, KinematicBodyPushesADynamicOne) {
  PhysicsScene s;
  s.ground();
  engine::RigidBody& pusher = s.crate("pusher", {0, 1, 0}, {2, 2, 2});
  pusher.setKinematic(true);
  engine::RigidBody& box = s.crate("box", {3, 0.5f, 0}, {1, 1, 1});
  test::Probe& boxProbe = s.probe(box.gameObject());
  s.steps(5);
  // The pusher's face starts at x 1 and the box's near face at 2.5, so they meet after about 15
  // moves. After 50 the face is at x 6, which leaves the box's centre near 6.5.
  for (int i = 0; i < 50; ++i) {
    pusher.transform().setPosition(pusher.position() + Vec3(0.1f, 0, 0));  // 5 units per second
    s.steps(1);
  }
  EXPECT_NEAR(pusher.position().x, 5.0f, 1e-4f) << "nothing pushes a kinematic body back";
  EXPECT_GT(box.position().x, 6.0f) << "pushed ahead of the pusher's face";
  // The box also stands on the ground, whose contact lands in the same list, so the pusher is
  // searched for by name.
  bool reported = std::any_of(boxProbe.contacts.begin(), boxProbe.contacts.end(),
                              [](const test::Probe::Seen& c) { return c.otherName == "pusher"; });
  EXPECT_TRUE(reported) << "and the push is reported";
}

TEST(RigidBody, InterpolatedPoseRunsFromTheLastStepToTheCurrentOne) {
  PhysicsScene s;
  engine::RigidBody& body = s.crate("crate", {0, 0, 0}, {1, 1, 1});
  body.setUseGravity(false);
  body.setVelocity({1, 0, 0});
  // At 1 unit per second a step covers 0.02, so a blend of 0 gives the pose one step back, 0.5 the
  // halfway point and 1 the current pose.
  s.steps(2);
  float x = body.position().x;
  EXPECT_NEAR(body.interpolatedPose(0.0f).position.x, x - 0.02f, 1e-5f);
  EXPECT_NEAR(body.interpolatedPose(0.5f).position.x, x - 0.01f, 1e-5f);
  EXPECT_NEAR(body.interpolatedPose(1.0f).position.x, x, 1e-5f);
}

// One collider makes a body of that shape, two a compound; it switches as colliders come and go.
TEST(RigidBody, ABodyThatGainsAndLosesAColliderCollidesWithWhatItHas) {
  PhysicsScene s;
  s.ground();
  engine::RigidBody& body = s.crate("crate", {0, 0.5f, 0}, {1, 1, 1});
  // Without the locks the arm, 3 units out to one side, would tip the crate over and move the
  // spots the rays aim at.
  body.setRotationLocks(true, true, true);
  s.steps(5);
  engine::GameObject& arm = s.object("arm", {3, 0, 0}, &body.transform());
  s.box(arm, {1, 1, 1});
  s.steps(5);
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit));
  // The hit names the child that carries the collider, though the body belongs to its parent.
  EXPECT_EQ(hit.object, &arm);
  EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
  s.engine.world().destroy(arm);
  s.steps(5);
  ASSERT_TRUE(engine::Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->name(), "ground");
  ASSERT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->name(), "crate");
  EXPECT_NEAR(hit.point.y, 1.0f, 0.05f) << "still resting on the ground";
}

// A shape away from the centre of mass stays where it is on the body.
TEST(RigidBody, AColliderOffItsCentreOfMassCollidesWhereItIs) {
  PhysicsScene s;
  s.ground();
  engine::RigidBody& body = s.crate("crate", {0, 3, 0}, {1, 1, 1});
  // The box now spans x 1.5 to 2.5, so a ray down at x 2 meets it and one at x 0 goes past to the
  // ground. The rotation locks keep it from swinging under the body.
  body.gameObject().getComponent<engine::BoxCollider>()->setCenter({2, 0, 0});
  body.setRotationLocks(true, true, true);
  s.steps(100);
  EXPECT_NEAR(body.position().y, 0.5f, 0.05f) << "the offset box rests on the ground";
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->name(), "crate");
  ASSERT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object->name(), "ground") << "nothing at the body's own origin";
}

TEST(Layers, WreckLayerPassesThroughWhatTheMatrixExcludes) {
  PhysicsScene s;
  constexpr int kWreck = 14, kCity = 0, kCars = 8;
  s.physics.setLayersCollide(kWreck, kCars, false);
  s.ground();
  engine::RigidBody& car = s.crate("car", {0, 0.5f, 0}, {1, 1, 1});
  car.gameObject().setLayer(kCars);
  engine::RigidBody& wreck = s.crate("wreck", {0, 3, 0}, {1, 1, 1});
  wreck.gameObject().setLayer(kWreck);
  s.steps(60);
  EXPECT_NEAR(wreck.position().y, 0.5f, 0.05f) << "fell through the car onto the ground (layer " << kCity << ")";
  EXPECT_NEAR(car.position().y, 0.5f, 0.05f);
  // The wreck is already lying on the ground here, so the changed matrix must also end a contact
  // that exists. The 30 steps are 0.6 s, enough to fall the 1.5 units from 0.5 to -1.
  s.physics.setLayersCollide(kWreck, kCity, false);
  s.steps(30);
  EXPECT_LT(wreck.position().y, -1.0f) << "now through the ground too";
}

TEST(Layers, ALayerChangeTakesEffectAtTheNextStep) {
  PhysicsScene s;
  s.physics.setLayersCollide(14, 0, false);
  s.ground();
  engine::RigidBody& car = s.crate("car", {0, 0.5f, 0}, {1, 1, 1});
  s.steps(10);
  // Ten steps of resting contact come first, so the new layer has to be applied to a body already
  // in the world.
  car.gameObject().setLayer(14);
  s.steps(30);
  EXPECT_LT(car.position().y, 0.0f);
}

TEST(StaticColliders, OneRootMakesOneBroadphaseEntryPerLayerAndSquare) {
  PhysicsScene s;
  engine::GameObject& city = s.object("city", {0, 0, 0});
  // Blocks stand 3 apart and are 2 wide. The first spans x -1 to 1 and still adds no fourth entry,
  // so a block that crosses a square's border is counted in one square.
  for (int i = 0; i < 50; ++i) {
    engine::GameObject& block = s.object("block", {i * 3.0f, 1, 0}, &city.transform());
    s.box(block, {2, 2, 2});
  }
  EXPECT_EQ(s.physics.broadphaseEntries(), 3) << "blocks from x 0 to 147 stand in three 64-unit squares";
  engine::GameObject& plaza = s.object("plaza", {70, -0.5f, 50}, &city.transform());
  // At 150 wide this is larger than a 64-unit square. It spans x -5 to 145 and z 40 to 60, clear
  // of the blocks at z 0.
  s.box(plaza, {150, 1, 20});
  EXPECT_EQ(s.physics.broadphaseEntries(), 4) << "a box wider than a square is a body of its own";
  engine::RaycastHit hit;
  ASSERT_TRUE(engine::Physics::Raycast({140, 5, 50}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.object, &plaza);
  ASSERT_TRUE(engine::Physics::Raycast({30, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(&hit.object->transform(), &city.transform().child(10)) << "the hit names the block's own object";
  s.engine.world().destroy(*hit.object);
  // Carries out the removal without a step. No ground was added, so the ray, which ends at y -5,
  // then has nothing left to hit.
  s.engine.world().flushRemovals();
  EXPECT_FALSE(engine::Physics::Raycast({30, 5, 0}, {0, -1, 0}, hit, 10.0f));
}

TEST(StaticColliders, MeshGroundCarriesABody) {
  PhysicsScene s;
  engine::GameObject& ground = s.object("mesh", {0, 0, 0});
  // The two good triangles share the diagonal through the origin, so the crate lands right on
  // their seam. The bad triple names vertex 99 of 4 and must not spoil the others.
  ground.addComponent<engine::MeshCollider>().setMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                                      {0, 2, 1, 0, 3, 2, 0, 1, 99});  // last triple is bad
  engine::RigidBody& body = s.crate("crate", {0, 2, 0}, {1, 1, 1});
  s.steps(100);
  EXPECT_NEAR(body.position().y, 0.5f, 0.05f);
}

TEST(World, SameSceneGivesTheSameResultRunAfterRun) {
  auto run = [] {
    PhysicsScene s;
    s.ground();
    std::vector<engine::RigidBody*> bodies;
    for (int i = 0; i < 12; ++i) {
      // The small sideways offsets make the pile land unevenly, so many contacts have to be solved
      // and a change in their order would show.
      bodies.push_back(&s.crate("crate", {0.3f * (i % 3), 1.0f + 1.1f * i, 0.2f * (i % 2)}, {1, 1, 1}));
    }
    s.steps(200);
    std::vector<float> out;
    // Positions are copied out as numbers because the bodies go away with the scene when the
    // lambda returns.
    for (auto* b : bodies) out.insert(out.end(), {b->position().x, b->position().y, b->position().z});
    return out;
  };
  // Compared without a tolerance: even a difference in the last bit of a float fails.
  EXPECT_EQ(run(), run());
}

}  // namespace
