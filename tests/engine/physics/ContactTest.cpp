/*
 * Checks when a contact is reported, to which objects, and what the report carries. Probes put on
 * the objects before stepping copy what they receive, and the tests read those copies once the
 * steps are done. A touch gives one report to each side however many points or shapes take part,
 * and each side's normals point out of its own object. A new report needs the two to separate
 * first.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"

using engine::Vec3;
using test::PhysicsScene;
using test::Probe;

namespace {

TEST(Contact, FirstContactIsReportedOnceToBothSidesWithOutwardNormals) {
  PhysicsScene s;
  engine::GameObject& ground = s.ground();
  Probe& groundProbe = s.probe(ground);
  engine::RigidBody& crate = s.crate("crate", {0, 2, 0}, {1, 1, 1});
  crate.gameObject().setTag("Crate");
  Probe& crateProbe = s.probe(crate.gameObject());
  // This is 2.4 s, long enough to fall 1.5 units and then lie still for many steps, in which a
  // repeated report would show up.
  s.steps(120);

  ASSERT_EQ(crateProbe.contacts.size(), 1u) << "resting contact is not reported again";
  ASSERT_EQ(groundProbe.contacts.size(), 1u);
  const Probe::Seen& toCrate = crateProbe.contacts[0];
  const Probe::Seen& toGround = groundProbe.contacts[0];
  EXPECT_EQ(toCrate.otherName, "ground");
  EXPECT_EQ(toGround.otherName, "crate");
  EXPECT_EQ(toGround.otherTag, "Crate");
  EXPECT_EQ(toCrate.step, toGround.step);
  ASSERT_FALSE(toCrate.points.empty());
  ASSERT_EQ(toCrate.points.size(), toGround.points.size());
  for (const auto& p : toCrate.points) {
    EXPECT_NEAR(p.normal.y, -1.0f, 1e-3f) << "out of the crate, down toward the ground";
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    // The crate's half width is 0.5, and 0.05 is slack.
    EXPECT_LE(std::abs(p.point.x), 0.55f);
  }
  EXPECT_NEAR(toGround.points[0].normal.y, 1.0f, 1e-3f) << "out of the ground, up toward the crate";
}

TEST(Contact, TouchingAgainAfterSeparatingIsANewFirstContact) {
  PhysicsScene s;
  s.ground();
  engine::RigidBody& crate = s.crate("crate", {0, 0.5f, 0}, {1, 1, 1});
  Probe& probe = s.probe(crate.gameObject());
  s.steps(10);
  // The first touch is recorded in the ten steps before this. The crate must then rise and land
  // again within the 2 s that follow, which makes the second report.
  crate.setVelocity({0, 5, 0});
  s.steps(100);
  EXPECT_EQ(probe.contacts.size(), 2u);
}

TEST(Contact, TwoCompoundBodiesMeetingGiveOneReportPerSide) {
  PhysicsScene s;
  auto compound = [&](const std::string& name, float x, float vx) -> Probe& {
    engine::RigidBody& body = s.crate(name, {x, 0, 0}, {1, 1, 1});
    body.setUseGravity(false);
    body.setVelocity({vx, 0, 0});
    for (float z : {-1.5f, 1.5f}) {  // apart, so every part meets its opposite face on
      engine::GameObject& part = s.object(name + "-part", {0, 0, z}, &body.transform());
      s.box(part, {1, 1, 1});
    }
    // The probe sits on the body's own object, not on a part, so it hears about touches by any of
    // the three shapes.
    return s.probe(body.gameObject());
  };
  // The facing sides start 5 units apart and close at 10 units per second, so they meet after
  // about 25 of the 60 steps.
  Probe& left = compound("left", -3, 5);
  Probe& right = compound("right", 3, -5);
  s.steps(60);
  ASSERT_EQ(left.contacts.size(), 1u);
  ASSERT_EQ(right.contacts.size(), 1u);
  EXPECT_EQ(left.contacts[0].otherName, "right");
  EXPECT_GE(left.contacts[0].points.size(), 3u) << "all three parts touched";
  for (const auto& p : left.contacts[0].points) EXPECT_NEAR(p.normal.x, 1.0f, 1e-3f);
}

/// A bullet as the player's car fires it: a small fast sphere that removes itself on any contact.
engine::RigidBody& Bullet(PhysicsScene& s, Vec3 at, Vec3 velocity) {
  engine::GameObject& o = s.object("bullet", at);
  o.setTag("Bullet");
  auto& body = o.addComponent<engine::RigidBody>();
  body.setMass(0.1f);
  body.setUseGravity(false);
  o.addComponent<engine::SphereCollider>().setRadius(0.1f);
  body.setVelocity(velocity);
  // The object is destroyed on its first contact, so the returned body must not be used after a
  // hit.
  s.probe(o).removeSelfOnContact = true;
  return body;
}

TEST(Contact, BulletAtFullSpeedHitsAThinCarAndIsStillReportedAfterRemovingItself) {
  PhysicsScene s;
  engine::RigidBody& car = s.crate("car", {0, 0, 0}, {2, 1, 0.5f}, 1000.0f);
  car.setUseGravity(false);
  car.gameObject().setTag("Enemy");
  Probe& carProbe = s.probe(car.gameObject());
  Bullet(s, {0, 0, -20.05f}, {0, 0, 100});  // 2 units a step: never inside the car at a step's end
  s.steps(30);
  ASSERT_EQ(carProbe.contacts.size(), 1u) << "the bullet did not pass through";
  EXPECT_EQ(carProbe.contacts[0].otherTag, "Bullet");
  // The name and tag have to be right in the car's report even though the bullet asks for its own
  // removal while contacts are being reported.
  EXPECT_EQ(carProbe.contacts[0].otherName, "bullet");
  EXPECT_EQ(s.engine.world().findByName("bullet"), nullptr) << "removed in its own report";
  ASSERT_FALSE(carProbe.contacts[0].points.empty());
  EXPECT_NEAR(carProbe.contacts[0].points[0].normal.z, -1.0f, 0.05f) << "out of the car toward the shooter";
  // The bullet's momentum is 0.1 times 100, or 10, which gives a 1000 kg car about 0.01 units per
  // second, too little to carry it past the tolerance.
  EXPECT_NEAR(car.position().z, 0.0f, 0.01f);
}

TEST(Contact, BulletPassesThroughTriggerVolumes) {
  PhysicsScene s;
  engine::GameObject& zone = s.object("zone", {0, 0, 0});
  s.box(zone, {4, 4, 4}, true);
  engine::RigidBody& bullet = Bullet(s, {0, 0, -5}, {0, 0, 100});
  // Five steps of 2 units run from z -5 to 5, right across the zone from -2 to 2. Any contact
  // would have removed the bullet.
  s.steps(5);
  EXPECT_NEAR(bullet.position().z, 5.0f, 1e-3f);
  EXPECT_NEAR(bullet.velocity().z, 100.0f, 1e-3f);
}

}  // namespace
