/*
 * Checks traffic cars on a looped route: reaching points, turning, waiting, easing to a halt and
 * looking for obstacles. The fixture supplies ground and an empty route; a test adds points first,
 * then makes a car with the index it heads for and a speed, and steps the world. Some tests call
 * OnContact directly to start a wait, while others let the physics bring the bodies together. Cars
 * travel along their local -Z, which decides the signs of the positions and headings used here.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Script/AI/NpcCar.h"
#include "Script/Scene/Waypoint.h"
#include "content/Layers.h"
#include "engine/physics/Collider.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

class NpcCarTest : public ::testing::Test {
 protected:
  NpcCarTest() {
    world.staticBox({0, -0.5f, 0}, {400, 1, 400});
    route = &engine::Objects::Create("route").addComponent<Waypoint>();
  }
  // The time scale is global and outlives the fixture, so it is put back even when an assertion
  // ends a test early; otherwise later tests would run at the changed speed.
  ~NpcCarTest() override { engine::Time::setScale(1.0f); }

  // Points are appended in the order given, so the position in this list is the index that
  // WaypointNumber counts.
  void points(std::vector<Vec3> at) {
    for (Vec3 p : at) {
      engine::GameObject& o = engine::Objects::Create("route point");
      o.transform().setPosition(p);
      route->Targets.push_back(&o.transform());
    }
  }

  NpcCar& makeCar(Vec3 at, int heading, float speed = 0.0f) {
    return test::MakeTraffic(at, route, heading, effects, speed);
  }

  test::ScriptWorld world;
  Waypoint* route;
  test::CarEffects effects;
};

TEST_F(NpcCarTest, DrivesItsLoopPointByPointAndWrapsToTheFirst) {
  points({{0, 0.5f, 0}, {0, 0.5f, -20}, {20, 0.5f, -20}});
  NpcCar& car = makeCar({0, 0.5f, 0}, 1, 8.0f);
  std::vector<int> heading;
  for (int f = 0; f < 60 * 20 && heading.size() < 4; ++f) {
    int before = car.WaypointNumber;
    world.run(1);
    if (car.WaypointNumber != before) heading.push_back(car.WaypointNumber);
  }
  // The car starts on point 0 heading for 1. Since changes alone are recorded, the starting 1 is
  // missing and the list opens with 2.
  EXPECT_EQ(heading, (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(NpcCarTest, SwitchesPointOnlyWhenStrictlyCloserThanOneAndAHalf) {
  points({{0, 5, 0}, {20, 5, 0}});  // above the ground, so nothing nudges the car
  for (float gap : {1.5f, 1.49f}) {
    NpcCar& car = makeCar({0, 5, gap}, 0);
    // Without gravity the car keeps the points' height of 5, so the distance stays equal to the
    // gap while the world runs.
    car.Body->setUseGravity(false);
    world.runSeconds(0.3);
    EXPECT_EQ(car.WaypointNumber, gap < 1.5f ? 1 : 0) << "gap " << gap;
    engine::Objects::Destroy(car.gameObject());
    world.run(1);
  }
}

// Travel is along -Z; the heading of that direction, in degrees from +Z toward +X.
float TravelHeading(const NpcCar& car) {
  // The car's nose is its local -Z, so the travel direction is that axis turned by its rotation.
  const Vec3 travel = car.transform().rotation() * Vec3(0, 0, -1);
  // With x before z, travel along +X gives 90 degrees and travel along -Z gives 180 or -180,
  // depending on the sign of a zero x. The test therefore compares the absolute value at the
  // start.
  return glm::degrees(std::atan2(travel.x, travel.z));
}

TEST_F(NpcCarTest, TurnsTowardItsPointByFrameTimeTimesTurnSpeedOfTheWayEachFrame) {
  points({{20, 0.6f, 0}});  // a quarter turn to the right of its travel
  for (float turnSpeed : {10.0f, 3.0f}) {
    NpcCar& car = makeCar({0, 0.6f, 0}, 0);  // clear of the ground, so nothing else turns it
    car.Body->setUseGravity(false);
    car.TurnSpeed = turnSpeed;
    ASSERT_NEAR(std::abs(TravelHeading(car)), 180.0f, 1e-3f);
    world.run(1);
    // Each frame covers this share of the remaining angle. Turn speed 10 gives 1/6, so 15 of the
    // 90 degrees and a heading of 165; turn speed 3 gives 1/20, so 4.5 degrees and a heading of
    // 175.5.
    const float share = turnSpeed / 60.0f;
    EXPECT_NEAR(TravelHeading(car), 180.0f - 90.0f * share, 0.5f) << "turn speed " << turnSpeed;
    world.runSeconds(3.0);
    EXPECT_NEAR(TravelHeading(car), 90.0f, 0.5f) << "turn speed " << turnSpeed << ": it drives at its point";
    engine::Objects::Destroy(car.gameObject());
    world.run(1);
  }
}

TEST_F(NpcCarTest, AWaitingCarStillSwitchesToItsNextPoint) {
  // The first point is 1 unit away, already inside the 1.5 limit, so the switch is due although
  // the car has no speed.
  points({{0, 5, -1}, {0, 5, -40}});  // above the ground, so nothing nudges the car
  NpcCar& car = makeCar({0, 5, 0}, 0);
  car.Body->setUseGravity(false);
  test::Touch bump("Player");
  car.OnContact(bump.contact);
  ASSERT_TRUE(car.wait);
  world.runSeconds(0.15);
  EXPECT_TRUE(car.wait) << "the bump's two seconds run";
  EXPECT_EQ(car.WaypointNumber, 1) << "it reached its point while waiting";
}

TEST_F(NpcCarTest, AWaitPointListedTwiceWaitsOnceAndTheFirstWaitEndsIt) {
  points({{0, 0.5f, -30}, {0, 0.5f, 0}, {0, 0.5f, 30}});
  route->WaitChackpoints = {1, 1};
  route->WaitTime = 2.0f;
  NpcCar& car = makeCar({0, 0.5f, 0}, 1);
  world.runSeconds(0.15);
  ASSERT_TRUE(car.wait);
  // Taken up to 0.15 s after the wait began, so the time measured from here comes out a little
  // under 2 s; the tolerance of 0.12 allows for that.
  double since = engine::Time::now();
  EXPECT_EQ(car.WaypointNumber, 2) << "advanced once";
  while (car.wait && engine::Time::now() < since + 5) world.run(1);
  EXPECT_NEAR(engine::Time::now() - since, 2.0, 0.12);
  world.runSeconds(3.0);
  EXPECT_FALSE(car.wait);
}

TEST_F(NpcCarTest, ThePaceJumpsToItsTargetWhenFrameTimeTimesFiveReachesOne) {
  points({{0, 0.5f, -50}});
  NpcCar& car = makeCar({0, 0.5f, 0}, 0, 4.0f);
  car.wait = true;
  world.run(1);
  // One frame moves the pace from 1 toward 0 by 5/60 of the way, to about 0.917.
  EXPECT_NEAR(car.stopSpeed, 1.0f - 5.0f / 60.0f, 1e-5f) << "eases at ordinary frame times";
  engine::Time::setScale(2.0f);
  // 0.1 s at scale 2 is 0.2 s, and 0.2 times 5 is a share of 1. The pace must land exactly on 0,
  // without overshooting, hence the comparison for equality.
  world.engine().frame(0.1f);  // 0.2 s of game time
  EXPECT_EQ(car.stopSpeed, 0.0f);
  car.wait = false;
  world.engine().frame(0.1f);
  EXPECT_EQ(car.stopSpeed, 1.0f);
}

TEST_F(NpcCarTest, HaltsForAnObstacleAheadOfTheRayAndDrivesOnWhenItIsGone) {
  points({{0, 0.5f, -100}});
  NpcCar& car = makeCar({0, 0.5f, 0}, 0, 6.0f);
  car.TurnSpeed = 0.0f;  // keeps its heading exactly
  // The ray looks along +Z from its origin, behind the car as it drives -Z.
  engine::GameObject& blocker = engine::Objects::Create("queued car");
  blocker.setLayer(content::kTrafficLayer);
  // The box is 2 deep, so its near face stands at z = 3, on the +Z side where the ray looks.
  blocker.transform().setPosition({0, 0.5f, 4});
  blocker.addComponent<engine::BoxCollider>().setSize({2, 1, 2});
  // Just past the first look at 0.5 s; the further second lets the pace ease down to nearly 0.
  world.runSeconds(0.55);
  EXPECT_TRUE(car.Stop);
  world.runSeconds(1.0);
  EXPECT_LT(car.stopSpeed, 0.01f);
  float z = car.transform().position().z;
  world.runSeconds(0.5);
  EXPECT_NEAR(car.transform().position().z, z, 0.05f) << "halted";
  engine::Objects::Destroy(blocker);
  // Leaves time for the next look, up to half a second away, and for the pace to build up again.
  world.runSeconds(1.5);
  EXPECT_FALSE(car.Stop);
  EXPECT_LT(car.transform().position().z, z - 2.0f) << "driving -Z again";
}

// The ray looks every half second, from half a second on: an obstacle is seen at the first look
// after it came, up to half a second late.
TEST_F(NpcCarTest, TheObstacleRayLooksEveryHalfSecond) {
  // The car has no speed, so the blocker stays in reach of the ray. The checks fall at about 0.45,
  // 0.55, 1.05, 1.45 and 1.55 s, on either side of the looks at 0.5, 1.0 and 1.5 s.
  points({{0, 0.5f, -100}});
  NpcCar& car = makeCar({0, 0.5f, 0}, 0);
  auto blocker = []() -> engine::GameObject& {
    engine::GameObject& o = engine::Objects::Create("queued car");
    o.setLayer(content::kTrafficLayer);
    o.transform().setPosition({0, 0.5f, 4});
    o.addComponent<engine::BoxCollider>().setSize({2, 1, 2});
    return o;
  };
  engine::GameObject& first = blocker();
  world.runSeconds(0.45);
  EXPECT_FALSE(car.Stop) << "no look before 0.5 s";
  world.runSeconds(0.1);
  EXPECT_TRUE(car.Stop);
  engine::Objects::Destroy(first);
  world.runSeconds(0.5);  // past the look at 1.0 s
  ASSERT_FALSE(car.Stop);
  blocker();
  world.runSeconds(0.4);
  EXPECT_FALSE(car.Stop) << "unseen until the next look";
  world.runSeconds(0.1);
  EXPECT_TRUE(car.Stop) << "seen at 1.5 s";
}

TEST_F(NpcCarTest, ABumpByThePlayerHaltsTheCarForTwoSeconds) {
  points({{0, 0.5f, -100}});
  NpcCar& car = makeCar({0, 0.5f, 0}, 0);
  engine::GameObject& player = test::MakePlayer({8, 0.5f, 0});
  player.getComponent<engine::RigidBody>()->setVelocity({-10, 0, 0});
  for (int f = 0; f < 60 && !car.wait; ++f) world.run(1);
  ASSERT_TRUE(car.wait);
  // The loop above stops on the frame that set the wait, so nearly the whole two seconds are still
  // to come.
  double since = engine::Time::now();
  EXPECT_GT(engine::Length(car.Body->velocity()), 0.5f) << "the ram pushes the car";
  while (car.wait && engine::Time::now() < since + 5) world.run(1);
  EXPECT_NEAR(engine::Time::now() - since, 2.0, 0.05);
}

TEST_F(NpcCarTest, ACarWithoutARouteOnlyRollsOn) {
  NpcCar& car = makeCar({0, 0.5f, 0}, 3, 2.0f);
  // Cleared before the first frame. The index of 3 has no point behind it and must stay as it is,
  // while the speed of 2 carries the car about 2 units along -Z in a second.
  car.waypoint = nullptr;
  world.runSeconds(1.0);
  EXPECT_EQ(car.WaypointNumber, 3);
  EXPECT_LT(car.transform().position().z, -1.5f);
}

}  // namespace
