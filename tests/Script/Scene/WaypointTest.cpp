#include <gtest/gtest.h>

#include "Script/AI/NpcCar.h"
#include "Script/Scene/Waypoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

// A route of four points on a square, and a traffic car template that stands still and logs where
// each copy was made.
class WaypointTest : public ::testing::Test {
 protected:
  WaypointTest() {
    engine::GameObject& object = engine::Objects::Create("route");
    route = &object.addComponent<Waypoint>();
    for (Vec3 at : {Vec3(0, 0, 0), Vec3(10, 0, 0), Vec3(10, 0, 10), Vec3(0, 0, 10)}) {
      engine::GameObject& p = engine::Objects::Create("route point");
      p.transform().setPosition(at);
      p.transform().setRotation(engine::AngleAxis(90.0f, engine::kUp));
      route->Targets.push_back(&p.transform());
    }
    route->CarsPrefabs = {&car};
    player = &engine::Objects::Create("player");
    player->setTag("Player");
    player->transform().setPosition({200, 0, 200});
  }

  engine::GameObject& placeCar() { return engine::Objects::Instantiate(car, {50, 0, 50}, engine::Quat(1, 0, 0, 0)); }
  void slots(std::vector<int> startPoints) {
    route->StartPoint = startPoints;
    for (size_t i = 0; i < startPoints.size(); ++i) route->CurrentCars.push_back(&placeCar());
  }
  void emptySlot(size_t i) { engine::Objects::Destroy(*route->CurrentCars[i]); }
  NpcCar* slotCar(size_t i) { return route->CurrentCars[i] ? route->CurrentCars[i]->getComponent<NpcCar>() : nullptr; }
  Vec3 point(size_t i) { return route->Targets[i]->position(); }

  test::ScriptWorld world;
  Waypoint* route;
  engine::GameObject* player;
  std::vector<Vec3> made;
  engine::Template car{"traffic car", [this](engine::GameObject& o) {
                         auto& npc = o.addComponent<NpcCar>();
                         npc.Speed = 0.0f;
                         npc.TurnSpeed = 0.0f;
                         made.push_back(o.transform().position());
                       }};
};

TEST_F(WaypointTest, BindsItsCarsAtTheStart) {
  slots({2, 0});
  world.run(1);
  for (size_t i : {0u, 1u}) {
    EXPECT_EQ(slotCar(i)->waypoint.get(), route);
    EXPECT_EQ(slotCar(i)->WaypointNumber, route->StartPoint[i]);
  }
}

TEST_F(WaypointTest, ASlotStartingAtPointZeroIsRefilledAtTheLastPointHeadingForPointZero) {
  slots({0});
  made.clear();
  for (int refill = 0; refill < 4; ++refill) {
    emptySlot(0);
    world.runSeconds(2.05);
    ASSERT_TRUE(slotCar(0)) << "refill " << refill;
    EXPECT_EQ(route->CurrentCars[0]->name(), "traffic car") << "a route of one template always makes it";
    EXPECT_EQ(route->CurrentCars[0]->transform().position(), point(3));
    EXPECT_EQ(slotCar(0)->waypoint.get(), route);
    EXPECT_EQ(slotCar(0)->WaypointNumber, 0) << "heads for the slot's start point, not the one it stands on";
    Vec3 facing = route->CurrentCars[0]->transform().rotation() * engine::kForward;
    Vec3 pointFacing = route->Targets[3]->rotation() * engine::kForward;
    EXPECT_LT(engine::Distance(facing, -pointFacing), 1e-5f) << "turned half a turn on the point";
  }
  EXPECT_EQ(made.size(), 4u);
}

TEST_F(WaypointTest, WaitsWhileThePlayerIsNearerThan35AndCreatesAtExactly35) {
  slots({1});  // spawns on point 0, at the origin
  player->transform().setPosition({34.9f, 0, 0});
  emptySlot(0);
  world.runSeconds(6.2);  // checks at 2, 4, 6; re-measures at 3.5, 5
  EXPECT_FALSE(route->CurrentCars[0]);
  player->transform().setPosition({35, 0, 0});
  world.runSeconds(6.45 - engine::Time::now());
  EXPECT_FALSE(route->CurrentCars[0]) << "measured again only every 1.5 s";
  world.runSeconds(0.1);
  ASSERT_TRUE(route->CurrentCars[0]);
  EXPECT_EQ(route->CurrentCars[0]->transform().position(), point(0));
}

TEST_F(WaypointTest, TwoEmptySlotsAreRefilledLowestIndexFirst) {
  slots({1, 3});  // spawn on point 0 and point 2
  made.clear();
  emptySlot(1);
  emptySlot(0);
  world.runSeconds(2.05);
  EXPECT_EQ(made, (std::vector<Vec3>{point(0), point(2)})) << "with no wait, both in the same check";

  // A replacement that waits holds the other slot back until a later check.
  player->transform().setPosition(point(0));
  made.clear();
  emptySlot(1);
  emptySlot(0);
  world.runSeconds(8.0 - engine::Time::now());
  EXPECT_TRUE(made.empty()) << "slot 1's spawn point is far, but slot 0 is under way";
  player->transform().setPosition({200, 0, 200});
  world.runSeconds(9.55 - engine::Time::now());  // slot 0's re-measure at 9.5
  EXPECT_EQ(made, (std::vector<Vec3>{point(0)}));
  world.runSeconds(10.05 - engine::Time::now());  // the next check
  EXPECT_EQ(made, (std::vector<Vec3>{point(0), point(2)}));
}

// A car made inside another would be pushed out on top of it, so a car standing on the spawn point
// (on it, or reaching over it from along the lane) keeps the replacement waiting like the player.
TEST_F(WaypointTest, WaitsWhileAnotherCarStandsOnTheSpawnPoint) {
  for (float behind : {0.0f, 4.0f}) {
    SCOPED_TRACE(testing::Message() << "the other car's middle " << behind << " behind the point");
    slots({1});  // spawns on point 0, at the origin, facing along +x
    engine::GameObject& other = engine::Objects::Create("other car");
    other.transform().setPosition(point(0) - route->Targets[0]->forward() * behind);
    other.transform().setRotation(route->Targets[0]->rotation());
    other.addComponent<engine::RigidBody>().setUseGravity(false);
    auto& hull = other.addComponent<engine::BoxCollider>();
    hull.setSize({1.9f, 1.4f, 4.4f});
    hull.setCenter({0.0f, 0.7f, 0.0f});
    emptySlot(0);
    world.runSeconds(4.6);  // the check at 2 and the re-measures at 3.5
    EXPECT_FALSE(route->CurrentCars[0]);
    engine::Objects::Destroy(other);
    world.runSeconds(1.5);
    EXPECT_TRUE(route->CurrentCars[0]) << "made once the point is free";
    route->CurrentCars.clear();
    route->StartPoint.clear();
  }
}

TEST_F(WaypointTest, AMissingPlayerKeepsAReplacementWaitingAndStopsChecks) {
  slots({1});
  player->transform().setPosition(point(0));
  emptySlot(0);
  world.runSeconds(2.5);
  engine::Objects::Destroy(*player);
  world.runSeconds(5.0);
  EXPECT_FALSE(route->CurrentCars[0]);
  engine::GameObject& back = engine::Objects::Create("player again");
  back.setTag("Player");
  back.transform().setPosition({200, 0, 200});
  world.runSeconds(3.6);  // the next check finds the new car, the next re-measure sees it far away
  EXPECT_TRUE(route->CurrentCars[0]);
}

TEST_F(WaypointTest, ARouteSwitchedOffWhileWaitingRefillsOnceOnAgain) {
  slots({1});
  player->transform().setPosition(point(0));
  emptySlot(0);
  world.runSeconds(2.5);
  route->gameObject().setActive(false);  // stops the waiting replacement
  player->transform().setPosition({200, 0, 200});
  world.runSeconds(2.0);
  route->gameObject().setActive(true);
  world.runSeconds(2.1);
  EXPECT_TRUE(route->CurrentCars[0]);
}

TEST_F(WaypointTest, BadRouteDataMakesItsStepDoNothing) {
  // Slot 1 has no start point, slot 2 holds a car without NpcCar.
  slots({2, 1, 1});
  route->StartPoint.resize(1);
  engine::Objects::Destroy(*route->CurrentCars[2]);
  route->CurrentCars[2] = &engine::Objects::Create("not a traffic car");
  world.run(1);
  EXPECT_EQ(slotCar(0)->WaypointNumber, 2);
  EXPECT_EQ(slotCar(1)->waypoint.get(), nullptr);
  made.clear();
  emptySlot(1);
  emptySlot(0);
  world.runSeconds(2.05);
  EXPECT_TRUE(route->CurrentCars[0]) << "the slot before still refills";
  EXPECT_FALSE(route->CurrentCars[1]);

  route->CarsPrefabs.clear();
  emptySlot(0);
  world.runSeconds(4.0);
  EXPECT_FALSE(route->CurrentCars[0]) << "no templates, no replacement";
  EXPECT_EQ(made.size(), 1u);
}

}  // namespace
