// Police cars from the real templates, driven by their navigation agents, ram the real player's car
// in a corner: the rams hurt it and shove and turn it, and no police car is ever lifted to ride up
// on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Script/AI/PoliceCar.h"
#include "Script/Controller/MyJoystick.h"
#include "Script/Player/Car.h"
#include "content/Library.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::GameObject;
using engine::Vec3;

struct Rams : ::testing::Test {
  test::ScriptWorld w;
  Car* car = nullptr;

  void SetUp() override {
    // Ground in tiles of 100: ray casts against one very large box land short of its top.
    for (int x = -2; x < 2; ++x) {
      for (int z = -2; z < 2; ++z) w.staticBox({x * 100.0f + 50.0f, -0.5f, z * 100.0f + 50.0f}, {100, 1, 100});
    }
    w.flatNavMesh(200.0f);
    for (const char* tag : {"MoveStick", "ShootStick"}) {
      GameObject& stick = w.world().create(tag);
      stick.setTag(tag);
      stick.addComponent<MyJoystick>();
    }
    const auto& tpl = content::GameTemplates().playerCars.at(0);
    car = w.world().instantiate(tpl, {0, 0, 0}, engine::Quat{1, 0, 0, 0}).getComponent<Car>();
    car->Health = 1e6f;  // the rams go on however much they cost
    // Buildings on the car's left and ahead: a corner where the police squeeze it instead of
    // shoving it away.
    w.staticBox({-2.5f, 4.0f, 0.0f}, {2.0f, 8.0f, 40.0f});
    w.staticBox({8.0f, 4.0f, 3.5f}, {23.0f, 8.0f, 2.0f});
    w.runSeconds(1.0);  // settle on the springs
  }
};

TEST_F(Rams, PushAndSpinThePlayersCarButNeverMountIt) {
  const Vec3 start = car->transform().position();
  const float startYaw = engine::Yaw(car->transform().rotation());
  std::vector<GameObject*> police;
  const auto& kinds = content::GameTemplates().policeCars;
  const Vec3 from[] = {{30, 0, 0}, {25, 0, -20}, {0, 0, -30}, {35, 0, -10}, {15, 0, -35}};
  for (size_t i = 0; i < std::size(from); ++i) {
    police.push_back(&w.world().instantiate(kinds[i % kinds.size()], from[i], engine::Quat{1, 0, 0, 0}));
  }
  float highestPolice = 0.0f, highestCar = 0.0f, moved = 0.0f, turned = 0.0f;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    w.run(1);
    const Vec3 at = car->transform().position();
    highestCar = std::max(highestCar, at.y - start.y);
    moved = std::max(moved, glm::length(engine::Vec2(at.x - start.x, at.z - start.z)));
    turned = std::max(turned, std::abs(std::remainder(engine::Yaw(car->transform().rotation()) - startYaw, 360.0f)));
    for (GameObject* p : police) highestPolice = std::max(highestPolice, p->transform().position().y);
  }
  EXPECT_LT(highestPolice, 0.05f) << "a police car was lifted";
  EXPECT_LT(highestCar, 0.3f) << "the player's car was lifted";
  EXPECT_LT(car->Health, 1e6f - 30.0f) << "the rams hurt";
  EXPECT_GT(moved, 0.5f) << "and shove";
  EXPECT_GT(turned, 5.0f) << "and turn the car, as far as the corner lets them";
}

// While an agent drives a body, contacts cannot lift it; once the agent is switched off (a wreck),
// the body is free to be thrown up.
TEST_F(Rams, AnAgentHoldsItsBodyOnTheGroundUntilSwitchedOff) {
  GameObject& p = w.world().instantiate(content::GameTemplates().policeCars[0], {30, 0, 30}, engine::Quat{1, 0, 0, 0});
  p.getComponent<PoliceCar>()->setEnabled(false);  // stands still: no chase
  auto* body = p.getComponent<engine::RigidBody>();
  w.run(2);
  body->addForce({0, 1e6f, 0});
  w.run(30);
  EXPECT_NEAR(p.transform().position().y, 0.0f, 0.01f);
  p.getComponent<engine::NavAgent>()->setEnabled(false);
  body->setUseGravity(true);
  body->addForce({0, 1e6f, 0});
  w.run(5);
  EXPECT_GT(p.transform().position().y, 0.1f);
}

}  // namespace
