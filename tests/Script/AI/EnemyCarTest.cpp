/*
 * Drives enemy cars along hand-made routes on a flat navigation mesh and checks how they choose
 * the next point. The fixture builds the ground, an empty set of routes and a game controller;
 * each test fills a route before it makes a car, steps the world by frames or seconds, then reads
 * WaypointNumber or the agent. Kind 0 is tested with Targets1 and kind 1 with Targets2.
 */
#include <gtest/gtest.h>

#include "Script/AI/EnemyCar.h"
#include "Script/AI/EnemyWaypoints.h"
#include "Script/Manager/GamePlay.h"
#include "engine/nav/NavAgent.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

class EnemyCarTest : public ::testing::Test {
 protected:
  EnemyCarTest() {
    // One unit thick and centred at -0.5, so the ground's surface lies at y = 0.
    world.staticBox({0, -0.5f, 0}, {200, 1, 200});
    world.flatNavMesh(200);
    routes = &engine::Objects::Create("enemy routes").addComponent<EnemyWaypoints>();
    // A controller with nothing to place; its start has run before the cars are wrecked.
    gamePlay = &engine::Objects::Create("game").addComponent<GamePlay>();
    world.runSeconds(1.1);
  }

  engine::Transform& point(Vec3 at) {
    engine::GameObject& p = engine::Objects::Create("route point");
    p.transform().setPosition(at);
    return p.transform();
  }

  EnemyCar& makeEnemy(int kind, int number) { return test::MakeEnemy(*routes, kind, number, gamePlay, effects); }

  test::ScriptWorld world;
  EnemyWaypoints* routes;
  GamePlay* gamePlay;
  test::CarEffects effects;
};

TEST_F(EnemyCarTest, DrivesTheLoopInOrderAndWrapsToTheFirstPoint) {
  // Kind 1 drives Targets2 and number 2 is its last index, so the first change to be recorded is
  // the wrap from 2 to 0.
  routes->Targets2 = {point({0, 0, 0}), point({20, 0, 0}), point({20, 0, 20})};
  EnemyCar& car = makeEnemy(1, 2);
  std::vector<int> visited;
  for (int f = 0; f < 60 * 12 && visited.size() < 4; ++f) {
    int before = car.WaypointNumber;
    world.run(1);
    ASSERT_GE(car.WaypointNumber, 0);
    ASSERT_LT(car.WaypointNumber, 3);
    if (car.WaypointNumber != before) visited.push_back(car.WaypointNumber);
  }
  EXPECT_EQ(visited, (std::vector<int>{0, 1, 2, 0})) << "placed on the last point, it goes on to the first";
}

// The car holds still (its agent off), so only the distance to the point decides.
TEST_F(EnemyCarTest, ReachesAPointOnlyWhenStrictlyCloserThanTwo) {
  routes->Targets1 = {point({0, 0.5f, 0}), point({30, 0.5f, 0})};
  for (float gap : {2.0f, 1.99f}) {
    EnemyCar& car = makeEnemy(0, 1);
    car.agent->setEnabled(false);
    car.WaypointNumber = 0;
    // Car and point share x and y, so their distance is the gap alone: 2.0 keeps point 0, 1.99
    // moves on to point 1.
    car.transform().setPosition({0, 0.5f, -gap});
    world.run(3);
    EXPECT_EQ(car.WaypointNumber, gap < 2.0f ? 1 : 0) << "gap " << gap;
    engine::Objects::Destroy(car.gameObject());
    world.run(1);
  }
}

TEST_F(EnemyCarTest, OnARouteOfOnePointTheCarStaysThere) {
  routes->Targets1 = {point({5, 0, 5})};
  EnemyCar& car = makeEnemy(0, 0);
  world.runSeconds(2.0);
  EXPECT_EQ(car.WaypointNumber, 0);
  EXPECT_LT(engine::Distance(car.transform().position(), {5, 0.5f, 5}), 2.0f);
}

TEST_F(EnemyCarTest, AnUnknownRouteKindLeavesTheCarStanding) {
  routes->Targets1 = {point({30, 0, 0})};
  // Kind 3 gets no destination although Targets1 has a point.
  EnemyCar& car = makeEnemy(3, 0);
  world.runSeconds(1.0);
  EXPECT_FALSE(car.agent->hasDestination());
  ASSERT_TRUE(test::Shoot(world, car.gameObject(), 10));
  EXPECT_TRUE(car.Death) << "still destructible";
}

}  // namespace
