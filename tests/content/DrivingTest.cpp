// Every garage car driven through the real Car script on flat ground with the real physics: it
// gets going, turns toward the stick, skids in a hard turn at speed, stops when the stick is let go
// and never passes its top speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Script/Controller/MyJoystick.h"
#include "Script/Player/Car.h"
#include "content/Library.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

struct Driving : ::testing::TestWithParam<size_t> {
  test::ScriptWorld w;
  MyJoystick* move = nullptr;
  Car* car = nullptr;
  float fastest = 0.0f;  // the highest speed the car's own step has seen
  bool spun = false;

  void SetUp() override {
    // Ground in tiles of 100: ray casts against one very large box land short of its top.
    for (int x = -4; x < 4; ++x) {
      for (int z = -4; z < 4; ++z) w.staticBox({x * 100.0f + 50.0f, -0.5f, z * 100.0f + 50.0f}, {100, 1, 100});
    }
    auto stick = [&](const char* tag) -> MyJoystick& {
      auto& o = w.world().create(tag);
      o.setTag(tag);
      return o.addComponent<MyJoystick>();
    };
    move = &stick("MoveStick");
    stick("ShootStick");
    const auto& tpl = content::GameTemplates().playerCars.at(GetParam());
    car = w.world().instantiate(tpl, {0, 0, 0}, engine::Quat{1, 0, 0, 0}).getComponent<Car>();
    w.runSeconds(1.0);  // settle on the springs
  }

  void hold(Vec3 direction, double seconds) {
    move->inputVector = direction;
    move->Move = 1;
    drive(seconds);
  }
  void release(double seconds) {
    move->inputVector = Vec3{0.0f};
    move->Move = 0;
    drive(seconds);
  }
  void drive(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
      w.run(1);
      fastest = std::max(fastest, car->CurrentSpeed);
      spun = spun || car->PlayingAudio;
    }
  }
  float speed() const { return car->m_Rigidbody->speed(); }
  Vec3 heading() const { return car->transform().forward(); }
  float top() const { return car->m_Topspeed / 3.6f; }
};

TEST_P(Driving, GetsGoingTurnsSkidsAndStops) {
  hold({0, 0, 1}, 5.0);
  EXPECT_GT(speed(), 0.8f * top()) << "a straight run of 5 s should come close to top speed";
  EXPECT_FALSE(spun) << "driving straight never smokes";
  EXPECT_GT(car->transform().position().z, 60.0f);

  // A right turn at speed: the body and then the velocity come round to +x.
  hold({1, 0, 0}, 1.5);
  EXPECT_GT(heading().x, 0.85f) << "round to the right, give or take a swinging tail";
  Vec3 v = car->m_Rigidbody->velocity();
  EXPECT_GT(v.x, 0.8f * speed()) << "the steer helper and the tyres carry the velocity round";
  EXPECT_GT(speed(), 0.4f * top()) << "a corner taken at speed keeps much of it";

  // Flicking the stick hard the other way at speed spins the car: smoke and screech.
  hold({-1, 0, 0}, 1.0);
  EXPECT_TRUE(spun);
  EXPECT_GT(heading().x, -1.01f);
  EXPECT_LT(heading().x, -0.75f) << "the tail may still be swinging";

  release(3.0);
  EXPECT_LT(speed(), 0.5f) << "letting go of the stick brakes the car to a halt";
  EXPECT_LE(fastest, top() + 1e-3f);
  EXPECT_LT(std::fabs(car->transform().up().y - 1.0f), 0.02f) << "the car stays on its wheels";
}

TEST_P(Driving, SlowTurnsDoNotSmoke) {
  hold({0, 0, 1}, 1.0);  // still slow
  hold({0.3f, 0, 1}, 1.0);
  EXPECT_FALSE(spun);
}

std::string CarName(const ::testing::TestParamInfo<size_t>& info) {
  return content::GameTemplates().playerCars.at(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(GarageCars, Driving, ::testing::Range<size_t>(0, content::GameTemplates().playerCars.size()),
                         CarName);

}  // namespace
