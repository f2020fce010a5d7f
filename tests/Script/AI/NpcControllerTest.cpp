/*
 * Checks that listed objects are switched on and off by the player's distance from where each one
 * started. The controller holds objects and radii in two lists matched by index, which the fixture
 * fills together. Tests set the player, let the world run so that the controller gets to its next
 * check, and read activeSelf.
 */
#include <gtest/gtest.h>

#include "Script/AI/NpcCar.h"
#include "Script/AI/NpcController.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

class NpcControllerTest : public ::testing::Test {
 protected:
  engine::GameObject& listed(Vec3 at, int radius) {
    engine::GameObject& o = engine::Objects::Create("listed");
    o.transform().setPosition(at);
    controller->NPCs.push_back(&o);
    controller->Distances.push_back(radius);
    return o;
  }

  test::ScriptWorld world;
  // Members are initialised in the order they are declared, so world has to stay above these two,
  // which create objects.
  NpcController* controller = &engine::Objects::Create("traffic controller").addComponent<NpcController>();
  engine::Transform* player = &engine::Objects::Create("player").transform();
};

TEST_F(NpcControllerTest, SwitchesByTheDistanceOfEachStartingPlace) {
  engine::GameObject& never = listed({0, 0, 0}, 0);
  engine::GameObject& always = listed({5000, 0, 0}, 1000000000);
  engine::GameObject& near = listed({6, 0, 8}, 11);
  // From the origin, (6, 8) is exactly 10 away: radius 11 switches the object on, radius 10 does
  // not. A radius of 0 fails even at distance 0, as the comparison is strict.
  engine::GameObject& edge = listed({6, 0, 8}, 10);  // exactly 10 away: not nearer than its radius
  controller->_player = player;
  world.runSeconds(0.15);
  EXPECT_FALSE(never.activeSelf());
  EXPECT_TRUE(always.activeSelf());
  EXPECT_TRUE(near.activeSelf());
  EXPECT_FALSE(edge.activeSelf());

  near.transform().setPosition({500, 0, 0});  // where it stood at the start counts
  player->setPosition({3000, 0, 0});
  world.runSeconds(1.0);
  EXPECT_FALSE(never.activeSelf());
  EXPECT_TRUE(always.activeSelf());
  EXPECT_FALSE(near.activeSelf());
  EXPECT_EQ(near.transform().position(), Vec3(500, 0, 0)) << "never moved by the test";
  player->setPosition({0, 0, 0});
  world.runSeconds(1.0);
  // Its starting place is 10 from the player, inside the radius of 11, although the object itself
  // now stands 500 away.
  EXPECT_TRUE(near.activeSelf());
}

TEST_F(NpcControllerTest, WithoutAPlayerNothingChanges) {
  engine::GameObject& far = listed({100, 0, 0}, 10);
  world.runSeconds(1.5);
  EXPECT_TRUE(far.activeSelf());
  engine::GameObject& gone = engine::Objects::Create("player's car");
  controller->_player = &gone.transform();
  engine::Objects::Destroy(gone);
  world.runSeconds(1.5);
  EXPECT_TRUE(far.activeSelf());
}

TEST_F(NpcControllerTest, RemovedObjectsAndEntriesWithoutARadiusAreSkipped) {
  engine::GameObject& removed = listed({100, 0, 0}, 10);
  engine::GameObject& kept = listed({100, 0, 0}, 10);
  engine::GameObject& noRadius = listed({100, 0, 0}, 10);
  // Leaves three objects with two radii, so the last entry has none and keeps its state.
  controller->Distances.pop_back();
  controller->_player = player;
  // Lets the controller start with all three objects present before one is destroyed.
  world.run(1);
  engine::Objects::Destroy(removed);
  world.runSeconds(1.5);
  EXPECT_FALSE(kept.activeSelf());
  EXPECT_TRUE(noRadius.activeSelf());
}

TEST_F(NpcControllerTest, ATrafficCarSwitchedOnAgainNoLongerWaits) {
  engine::GameObject& car = listed({100, 0, 0}, 50);
  auto& npc = car.addComponent<NpcCar>();
  // Without speed the car stays where it is, and the player's move alone switches it on.
  npc.Speed = 0.0f;
  controller->_player = player;
  world.runSeconds(0.5);
  ASSERT_FALSE(car.activeSelf());
  npc.wait = true;
  player->setPosition({100, 0, 0});
  world.runSeconds(1.0);
  ASSERT_TRUE(car.activeSelf());
  EXPECT_FALSE(npc.wait);
}

}  // namespace
