#include <gtest/gtest.h>

#include "engine/physics/WheelCollider.h"
#include "tests/engine/physics/PhysicsScene.h"

using engine::Vec3;
using engine::WheelCollider;
using test::PhysicsScene;

namespace {

/// A 1000 kg car body on four ray-cast wheels, facing +z, settled on flat ground.
class Wheels : public ::testing::Test {
 protected:
  void SetUp() override {
    s.ground();
    body = &s.crate("car", {0, 1.0f, 0}, {2, 1, 4}, 1000.0f);
    body->setCenterOfMass({0, -0.3f, 0});
    for (Vec3 at :
         {Vec3(-0.9f, -0.2f, 1.5f), Vec3(0.9f, -0.2f, 1.5f), Vec3(-0.9f, -0.2f, -1.5f), Vec3(0.9f, -0.2f, -1.5f)}) {
      engine::GameObject& w = s.object("wheel", at, &body->transform());
      wheels.push_back(&w.addComponent<WheelCollider>());
    }
    s.steps(50);
  }
  void drive(float motor, float brake) {
    for (WheelCollider* w : wheels) {
      w->setMotorTorque(motor);
      w->setBrakeTorque(brake);
    }
  }
  PhysicsScene s;
  engine::RigidBody* body = nullptr;
  std::vector<WheelCollider*> wheels;
};

TEST_F(Wheels, SuspensionHoldsTheBodyUp) {
  for (WheelCollider* w : wheels) EXPECT_TRUE(w->isGrounded());
  EXPECT_GT(body->position().y, 0.6f) << "the body's box never reaches the ground";
  EXPECT_LT(body->speed(), 0.05f);
}

TEST_F(Wheels, MotorDrivesForwardAndBrakesStopIt) {
  drive(1000.0f, 0.0f);
  s.steps(100);
  EXPECT_GT(body->velocity().z, 5.0f);
  EXPECT_LT(std::abs(body->velocity().x), 0.1f);
  drive(0.0f, 1000.0f);  // within the tyres' grip: they roll to a stop instead of locking
  s.steps(150);
  EXPECT_LT(body->speed(), 0.05f);
  EXPECT_LT(std::abs(body->angularVelocity().y), 0.05f);
}

TEST_F(Wheels, HardYawKnockSpinsTheCarInsteadOfSticking) {
  body->addTorque({0, 8.0f * 1500.0f, 0}, engine::ForceMode::Impulse);  // about 8 rad/s
  s.steps(5);
  EXPECT_GT(body->angularVelocity().y, 3.0f) << "the tyres broke loose";
  s.steps(200);
  EXPECT_LT(std::abs(body->angularVelocity().y), 0.1f) << "and the spin dies down";
}

// Cars meet with their bodies; a tyre that stood on another car's body would lift its car onto it.
// A floating slab under the front wheels, below the car's own box, stands in for a low car: the
// wheels' rays pass it and the car keeps standing level on the ground.
TEST_F(Wheels, TyresNeverStandOnAnotherBody) {
  const float settled = body->position().y;
  for (float top : {0.25f, 0.4f}) {
    SCOPED_TRACE(testing::Message() << "the other body's top at " << top);
    engine::RigidBody& other = s.crate("other car", {0, top - 0.1f, 2.0f}, {3, 0.2f, 2}, 1500.0f);
    other.setUseGravity(false);
    s.steps(50);
    EXPECT_NEAR(body->position().y, settled, 0.01f);
    EXPECT_NEAR(wheels[0]->wheelCenter().y, wheels[2]->wheelCenter().y, 0.01f) << "front and rear both on the ground";
    EXPECT_LT(other.speed(), 0.01f) << "and the tyres did not push the other body";
    s.engine.world().destroy(other.gameObject());
  }
}

TEST_F(Wheels, SwitchedOffWheelsGiveNoSupport) {
  for (WheelCollider* w : wheels) w->setEnabled(false);
  drive(1000.0f, 0.0f);
  s.steps(100);
  EXPECT_NEAR(body->position().y, 0.5f, 0.05f) << "resting on its own box";
  EXPECT_LT(body->speed(), 0.1f) << "no drive";
  for (WheelCollider* w : wheels) EXPECT_FALSE(w->isGrounded());
}

}  // namespace
