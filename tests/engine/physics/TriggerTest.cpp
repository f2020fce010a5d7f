/*
 * Checks that a trigger volume reports an overlapping body on each step, both to the volume's
 * object and to the body's, without pushing it or counting as a contact. Volumes stand alone or
 * hang on a car as a child, in which case they move with the car and leave it out of their
 * reports. Probes record the reports, and the tests count them per step. Gravity is off for the
 * bodies, so they keep to the places and speeds they are given.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/PhysicsScene.h"

using engine::Vec3;
using test::PhysicsScene;
using test::Probe;

namespace {

TEST(Trigger, StayIsReportedEveryStepWhileOverlappingAndStopsAfter) {
  PhysicsScene s;
  engine::GameObject& zone = s.object("zone", {0, 0, 0});
  zone.setTag("EnemyArmor");
  s.box(zone, {2, 2, 2}, true);
  Probe& zoneProbe = s.probe(zone);
  engine::RigidBody& car = s.crate("car", {-3, 0, 0}, {1, 1, 1});
  car.setUseGravity(false);
  car.setVelocity({5, 0, 0});  // inside from about x = -1.5 to 1.5: 0.6 s, 30 steps
  Probe& carProbe = s.probe(car.gameObject());
  s.steps(100);

  // One step of slack either way allows for rounding where the car enters and leaves.
  ASSERT_GE(zoneProbe.stays.size(), 29u);
  EXPECT_LE(zoneProbe.stays.size(), 31u) << "nothing is kept from where the car went in once it is out";
  EXPECT_EQ(zoneProbe.stays.size(), carProbe.stays.size());
  for (size_t i = 1; i < zoneProbe.stays.size(); ++i) {
    EXPECT_EQ(zoneProbe.stays[i].step, zoneProbe.stays[i - 1].step + 1) << "one per step, no gaps";
  }
  EXPECT_EQ(carProbe.stays[0].otherTag, "EnemyArmor");
  EXPECT_EQ(zoneProbe.stays[0].otherName, "car");
  EXPECT_TRUE(carProbe.contacts.empty()) << "a trigger does not touch";
  EXPECT_NEAR(car.velocity().x, 5.0f, 1e-4f) << "nor push";
}

/// A car with a child trigger, as the player's turret target finder and the police armour are.
struct CarWithVolume {
  engine::RigidBody* body;
  Probe* carProbe;
  Probe* volumeProbe;
};

CarWithVolume Car(PhysicsScene& s, const std::string& name, Vec3 at, float volumeSize) {
  engine::RigidBody& body = s.crate(name, at, {1, 1, 2});
  body.setUseGravity(false);
  engine::GameObject& volume = s.object(name + "-volume", {0, 0, 0}, &body.transform());
  s.box(volume, Vec3(volumeSize), true);
  // Separate probes on the car and on its volume show which of the two objects a report went to.
  return {&body, &s.probe(body.gameObject()), &s.probe(volume)};
}

TEST(Trigger, VolumeNeverReportsItsOwnBody) {
  PhysicsScene s;
  // The volume is 6 wide and centred on the car, so it encloses the car's own box from the first
  // step; the empty lists mean that overlap is left out.
  CarWithVolume car = Car(s, "player", {0, 0, 0}, 6.0f);
  s.steps(10);
  EXPECT_TRUE(car.volumeProbe->stays.empty());
  EXPECT_TRUE(car.carProbe->stays.empty());
}

TEST(Trigger, ChildTriggerTouchingAnotherTriggerReportsNothing) {
  PhysicsScene s;
  CarWithVolume player = Car(s, "player", {0, 0, 0}, 6.0f);
  CarWithVolume police = Car(s, "police", {5, 0, 0}, 3.0f);  // volumes overlap, bodies do not
  s.steps(10);
  EXPECT_TRUE(player.volumeProbe->stays.empty());
  EXPECT_TRUE(player.carProbe->stays.empty());
  EXPECT_TRUE(police.volumeProbe->stays.empty());
  EXPECT_TRUE(police.carProbe->stays.empty());
}

TEST(Trigger, ChildTriggerReportsOnlyToItsOwnObjectAndFollowsItsBody) {
  PhysicsScene s;
  CarWithVolume player = Car(s, "player", {0, 0, 0}, 6.0f);
  engine::RigidBody& enemy = s.crate("enemy", {20, 0, 0}, {1, 1, 1});
  enemy.setUseGravity(false);
  Probe& enemyProbe = s.probe(enemy.gameObject());
  s.steps(5);
  EXPECT_TRUE(player.volumeProbe->stays.empty());
  // The volume now spans x 15 to 21 and holds the enemy at 20, while the car's own box ends at
  // 18.5 and touches nothing. Five steps then give five reports, so the move counts from the very
  // next step.
  player.body->transform().setPosition({18, 0, 0});  // the volume moves with the car
  s.steps(5);
  EXPECT_EQ(player.volumeProbe->stays.size(), 5u);
  EXPECT_EQ(player.volumeProbe->stays[0].otherName, "enemy");
  EXPECT_TRUE(player.carProbe->stays.empty()) << "the car's own behaviours are not told";
  ASSERT_EQ(enemyProbe.stays.size(), 5u) << "the body inside is told";
  // The enemy is told the name of the volume's object, not that of the car carrying it.
  EXPECT_EQ(enemyProbe.stays[0].otherName, "player-volume");
}

TEST(Trigger, SwitchedOffVolumeStopsReporting) {
  PhysicsScene s;
  engine::GameObject& zone = s.object("zone", {0, 0, 0});
  engine::BoxCollider& box = s.box(zone, {2, 2, 2}, true);
  Probe& probe = s.probe(zone);
  // Placed inside the zone from the start, so three steps give exactly three reports.
  s.crate("car", {0, 0, 0}, {1, 1, 1}).setUseGravity(false);
  s.steps(3);
  EXPECT_EQ(probe.stays.size(), 3u);
  // Just the collider is switched off; the zone and its probe stay active, so the count stops
  // because nothing is reported.
  box.setEnabled(false);
  s.steps(3);
  EXPECT_EQ(probe.stays.size(), 3u);
}

// The volume sits where its centre is, not at its object, and keeps that offset as the body turns.
TEST(Trigger, VolumeWithAnOffsetCentreTouchesWhatIsAtItsCentre) {
  PhysicsScene s;
  engine::RigidBody& car = s.crate("car", {0, 0, 0}, {1, 1, 1});
  car.setUseGravity(false);
  engine::GameObject& volume = s.object("volume", {0, 0, 0}, &car.transform());
  // The volume spans z 4.5 to 5.5, right over "ahead" and well away from "side".
  s.box(volume, {1, 1, 1}, true).setCenter({0, 0, 5});
  Probe& probe = s.probe(volume);
  engine::RigidBody& ahead = s.crate("ahead", {0, 0, 5}, {1, 1, 1});
  engine::RigidBody& side = s.crate("side", {5, 0, 0}, {1, 1, 1});
  ahead.setUseGravity(false);
  side.setUseGravity(false);
  s.steps(2);
  ASSERT_FALSE(probe.stays.empty());
  EXPECT_EQ(probe.stays.back().otherName, "ahead");
  // The quarter turn carries the centre from (0, 0, 5) to (5, 0, 0), where "side" stands.
  car.transform().setRotation(engine::AngleAxis(90.0f, {0, 1, 0}));  // +z turns to +x
  // Without this, the check for an empty list would pass on reports from before the turn.
  probe.stays.clear();
  s.steps(2);
  ASSERT_FALSE(probe.stays.empty());
  EXPECT_EQ(probe.stays.back().otherName, "side");
}

}  // namespace
