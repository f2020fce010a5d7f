#include <gtest/gtest.h>

#include "Script/AI/Helicopter.h"
#include "engine/nav/NavAgent.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

// The helicopter as the play scene holds it: switched off, a body and a rotor below the root, the
// ray's origin on the root. Its private height is seen through the body, which eases toward it.
class HelicopterTest : public ::testing::Test {
 protected:
  HelicopterTest() {
    world.staticBox({0, -0.5f, 0}, {200, 1, 200});
    world.flatNavMesh(200);
    engine::GameObject& root = engine::Objects::Create("helicopter");
    root.setActive(false);
    body = &world.world().create("body", &root.transform()).transform();
    rotor = &world.world().create("rotor", body).transform();
    rayPoint = &world.world().create("ray point", &root.transform()).transform();
    agent = &root.addComponent<engine::NavAgent>();
    heli = &root.addComponent<Helicopter>();
    heli->Body = body;
    heli->Bal = rotor;
    heli->RayPoint = rayPoint;
    heli->SmoothFactor = 1000.0f;  // on target in one frame
  }

  void switchOn() { heli->gameObject().setActive(true); }

  test::ScriptWorld world;
  engine::Transform *body, *rotor, *rayPoint;
  engine::NavAgent* agent;
  Helicopter* heli;
};

TEST_F(HelicopterTest, FloatsAt22OverSomethingWithin25UnitsAndAt15Beyond) {
  test::MakePlayer({30, 0.5f, 0});
  switchOn();
  struct Case {
    float rayHeight, height;
  };
  for (Case c : {Case{25.0f, 22.0f}, Case{25.001f, 15.0f}, Case{10.0f, 22.0f}, Case{60.0f, 15.0f}}) {
    rayPoint->setLocalPosition({0, c.rayHeight, 0});
    world.run(2);  // the height read in one frame is eased toward in the next
    EXPECT_FLOAT_EQ(body->localPosition().y, c.height) << "ray " << c.rayHeight << " above the ground";
    EXPECT_EQ(body->localPosition().x, 0.0f);
    EXPECT_EQ(body->localPosition().z, -10.0f);
  }
}

TEST_F(HelicopterTest, WithoutARayHitTheBodyHoldsItsLastHeight) {
  test::MakePlayer({30, 0.5f, 0});
  switchOn();
  rayPoint->setLocalPosition({0, 40, 0});
  world.run(2);
  ASSERT_FLOAT_EQ(body->localPosition().y, 15.0f);
  rayPoint->setLocalPosition({0, -5, 0});  // below the ground: nothing under it
  world.run(120);
  EXPECT_FLOAT_EQ(body->localPosition().y, 15.0f);
}

TEST_F(HelicopterTest, EasingSnapsWhenFrameTimeTimesFactorReachesOneAndHoldsAtZero) {
  test::MakePlayer({30, 0.5f, 0});
  switchOn();
  rayPoint->setLocalPosition({0, 10, 0});
  world.run(1);
  heli->SmoothFactor = 1.0f / test::ScriptWorld::kFrame;  // exactly 1 per frame
  body->setLocalPosition({4, 4, 4});
  world.run(1);
  EXPECT_EQ(body->localPosition(), Vec3(0, 22, -10));

  heli->SmoothFactor = 0.0f;
  body->setLocalPosition({4, 4, 4});
  world.run(30);
  EXPECT_EQ(body->localPosition(), Vec3(4, 4, 4));

  heli->SmoothFactor = 0.5f / test::ScriptWorld::kFrame;  // half the way each frame
  world.run(1);
  EXPECT_NEAR(body->localPosition().y, 13.0f, 1e-4f);
  EXPECT_NEAR(body->localPosition().z, -3.0f, 1e-4f);
}

TEST_F(HelicopterTest, FollowsThePlayerAndTurnsTheRotor400DegreesAFrame) {
  engine::GameObject& player = test::MakePlayer({30, 0.5f, 0});
  agent->speed = 20.0f;
  switchOn();
  world.run(1);
  EXPECT_LT(engine::Distance(agent->destination(), {30, 0, 0}), 0.6f);
  engine::Quat before = rotor->localRotation();
  world.run(1);
  engine::Quat turned = before * engine::AngleAxis(400.0f, engine::kUp);
  for (Vec3 axis : {engine::kForward, engine::kUp}) {
    EXPECT_LT(engine::Distance(rotor->localRotation() * axis, turned * axis), 1e-5f);
  }
  world.runSeconds(3.0);
  EXPECT_LT(engine::Distance(heli->transform().position(), player.transform().position()), 10.0f);
}

// Switched on before any car carries the tag, or after the player's car is gone: nothing moves.
void ExpectIdle(test::ScriptWorld& world, engine::Transform& body, engine::Transform& rotor, engine::Transform& ray) {
  world.run(1);
  body.setLocalPosition({1, 2, 3});
  engine::Quat rotorBefore = rotor.localRotation();
  ray.setLocalPosition({0, 50, 0});
  world.run(10);
  EXPECT_EQ(body.localPosition(), Vec3(1, 2, 3));
  EXPECT_EQ(rotor.localRotation(), rotorBefore);
}

TEST_F(HelicopterTest, SwitchedOnWithoutAPlayerItNeverWorks) {
  switchOn();
  test::MakePlayer({30, 0.5f, 0});
  ExpectIdle(world, *body, *rotor, *rayPoint);
  EXPECT_FALSE(agent->hasDestination());
}

TEST_F(HelicopterTest, StopsWhenThePlayersCarIsGone) {
  engine::GameObject& player = test::MakePlayer({30, 0.5f, 0});
  switchOn();
  world.run(5);
  engine::Objects::Destroy(player);
  ExpectIdle(world, *body, *rotor, *rayPoint);
  EXPECT_TRUE(agent->hasDestination()) << "the agent keeps its last destination";
}

}  // namespace
