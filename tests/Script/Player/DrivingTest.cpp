// The car's physics step on the real physics: turning by speed band, full torque and no reverse,
// brakes on release, the speed cap and the steer helper.
#include <gtest/gtest.h>

#include <cmath>

#include "Script/Player/Car.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/Script/Player/PlayerScene.h"

using engine::Quat;
using engine::Vec3;
using playertest::PlayerScene;

namespace {

float Degrees(Quat a, Quat b) { return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b))); }

float Heading(Vec3 v) { return glm::degrees(std::atan2(v.x, v.z)); }

TEST(CarDriving, SetUpPutsTheCentreOfMassOnTheBodyAndCopiesTheStartingHealth) {
  PlayerScene s;
  EXPECT_EQ(s.body->centerOfMass(), Vec3(0, -0.3f, 0));
  EXPECT_EQ(s.car->MaxHealth, 100.0f);
  EXPECT_EQ(s.car->m_Rigidbody.get(), s.body);
  EXPECT_TRUE(s.car->MoveStick && s.car->ShootStick && s.car->gamePlay);
}

// One step toward a stick at right angles: the body covers the band's share of the remaining turn.
TEST(CarDriving, TurnsTowardTheStickByTheFractionOfItsSpeedBand) {
  struct Case {
    float speed, factor;
  };
  const float rf = 5.0f;
  for (Case c : {Case{0, rf * 0.5f}, Case{12, rf * 0.5f}, Case{12.5f, rf / 1.5f}, Case{22, rf / 1.5f}, Case{22.5f, rf},
                 Case{40, rf}}) {
    PlayerScene s;
    s.hover();
    s.press({1, 0, 0});
    const Quat target = engine::LookRotation({1, 0, 0});
    Quat start, end;
    s.before->call = [&] {
      s.body->setVelocity({0, 0, c.speed});
      start = s.body->rotation();
    };
    s.after->call = [&] { end = s.body->rotation(); };
    s.steps(1);
    const float remaining = Degrees(start, target);
    EXPECT_NEAR(remaining, 90.0f, 0.01f);
    EXPECT_NEAR(Degrees(start, end), remaining * c.factor * PlayerScene::kDt, 0.01f) << "speed " << c.speed;
    EXPECT_NEAR(Degrees(end, target), remaining * (1 - c.factor * PlayerScene::kDt), 0.01f) << "speed " << c.speed;
  }
}

TEST(CarDriving, AnySteeringGivesFullTorqueAndAStickBehindTurnsTheCarInsteadOfReversing) {
  PlayerScene s;
  s.press({0.05f, 0, 0});  // pushed only slightly
  s.steps(1);
  for (auto& wheel : s.car->m_WheelColliders) {
    EXPECT_EQ(wheel->motorTorque(), s.car->Speed);
    EXPECT_EQ(wheel->brakeTorque(), 0.0f);
  }

  PlayerScene back;
  back.press({0.1f, 0, -1});
  float slowestAlongBody = 0.0f;
  back.after->call = [&] {
    for (auto& wheel : back.car->m_WheelColliders) EXPECT_GE(wheel->motorTorque(), 0.0f);
    slowestAlongBody = std::min(slowestAlongBody, glm::dot(back.body->velocity(), back.car->transform().forward()));
  };
  back.steps(150);
  EXPECT_GT(slowestAlongBody, -0.5f) << "the car never rolls backwards";
  EXPECT_LT(back.car->transform().forward().z, -0.95f) << "it turned round";
  EXPECT_LT(back.body->velocity().z, -5.0f) << "and drives the way it points";
}

TEST(CarDriving, ReleasingTheStickBrakesAllFourWheelsAndStopsTheCarOnItsHeading) {
  PlayerScene s;
  s.press({0, 0, 1});
  s.steps(100);
  ASSERT_GT(s.body->speed(), 8.0f);
  const float heading = engine::Yaw(s.body->rotation());
  const float speed = s.body->speed();
  s.release();
  s.steps(1);
  for (auto& wheel : s.car->m_WheelColliders) {
    EXPECT_EQ(wheel->motorTorque(), 0.0f);
    EXPECT_EQ(wheel->brakeTorque(), s.car->m_BrakeTorque);
  }
  s.steps(9);
  EXPECT_LT(s.body->speed(), speed * 0.5f);
  s.steps(90);
  EXPECT_LT(s.body->speed(), 0.2f);
  EXPECT_NEAR(std::remainder(engine::Yaw(s.body->rotation()) - heading, 360.0f), 0.0f, 1.0f) << "it kept its heading";
}

TEST(CarDriving, NeverFasterThanTheTopSpeedAfterTheCap) {
  PlayerScene s;
  s.hover();
  s.before->call = [&] { s.body->setVelocity({30, 0, 70}); };
  Vec3 capped;
  s.after->call = [&] { capped = s.body->velocity(); };
  s.steps(1);
  EXPECT_NEAR(engine::Length(capped), 200.0f / 3.6f, 1e-3f);
  EXPECT_EQ(s.car->CurrentSpeed, engine::Length(capped));
  EXPECT_NEAR(Heading(capped), Heading({30, 0, 70}), 0.01f) << "in its own direction";

  PlayerScene slow;
  slow.car->m_Topspeed = 36.0f;  // 10 units per second
  slow.car->Speed = 5000.0f;
  slow.press({0, 0, 1});
  float fastest = 0.0f;
  slow.after->call = [&] {
    EXPECT_LE(slow.body->speed(), 10.0f + 1e-4f);
    fastest = std::max(fastest, slow.body->speed());
  };
  slow.steps(200);
  EXPECT_GT(fastest, 9.9f) << "the torque reached the cap";
}

// The body's yaw moved by `change` since the last step: the velocity follows by the helper's share
// of it, unless the change is a knock of 10 degrees or more (or the wrap from 355 round to 3).
TEST(CarDriving, SteerHelperTurnsTheVelocityWithTheBodyExceptAfterAHardKnock) {
  struct Case {
    float yaw, change, expectedTurn;
  };
  for (Case c : {Case{90, 5, 2.5f}, Case{90, -9.9f, -4.95f}, Case{90, 10, 0}, Case{90, -10, 0}, Case{90, 30, 0},
                 Case{3, -352, 0}}) {
    PlayerScene s;
    s.hover();
    float yaw = 0.0f;
    s.before->call = [&] {
      s.body->setRotation(engine::AngleAxis(c.yaw, engine::kUp));
      s.body->setVelocity({0, 0, 10});
      yaw = engine::Yaw(s.body->rotation());
      s.car->m_OldRotation = yaw - c.change;
    };
    Vec3 v;
    s.after->call = [&] { v = s.body->velocity(); };
    s.steps(1);
    EXPECT_NEAR(Heading(v), c.expectedTurn, 0.01f) << "yaw " << c.yaw << " changed by " << c.change;
    EXPECT_EQ(s.car->m_OldRotation, yaw);
  }
}

// A car sliding sideways at speed: the downforce presses it onto its wheels, whose grip grows
// with the load, so it catches the slide sooner than the same car without downforce.
TEST(CarDriving, DownforceAtSpeedGivesTheTyresMoreGrip) {
  float slideLeft[2] = {0.0f, 0.0f};
  for (int pressed = 0; pressed < 2; ++pressed) {
    PlayerScene s;
    s.car->m_Downforce = pressed ? 100.0f : 0.0f;
    s.car->m_SteerHelper = 0.0f;
    s.press({0, 0, 1});
    s.body->setVelocity({6, 0, 20});
    s.steps(10);
    slideLeft[pressed] = s.body->velocity().x;
  }
  const float without = 6.0f - slideLeft[0], with = 6.0f - slideLeft[1];
  EXPECT_GT(without, 0.5f) << "the tyres work against the slide";
  EXPECT_GT(with, without * 1.1f) << "caught " << with << " against " << without << " without downforce";
}

}  // namespace
