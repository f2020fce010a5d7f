#include <gtest/gtest.h>

#include <algorithm>

#include "Script/AI/PoliceCar.h"
#include "Script/Controller/MyJoystick.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "Script/Player/WeaponTarget.h"
#include "app/Bot.h"
#include "engine/core/Prefs.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "tests/engine/nav/TestMap.h"
#include "tests/support/ScriptWorld.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Stands in for the wheels: while the move stick is held the body runs along its heading at a
// fixed speed; the car's own step turns it toward the stick and brakes on release.
class TestMotor : public engine::Behaviour {
 public:
  static constexpr float kSpeed = 15.0f;
  engine::Ref<Car> car;
  void OnPhysicsStep() override {
    if (!car || !car->MoveStick || !car->MoveStick->Move) return;
    Vec3 forward = car->transform().forward();
    car->m_Rigidbody->setVelocity(glm::normalize(Vec3(forward.x, 0.0f, forward.z)) * kSpeed);
  }
};

float FlatDistance(Vec3 a, Vec3 b) { return glm::length(engine::Vec2(a.x - b.x, a.z - b.z)); }

// A play scene cut down to what the bot reads: the sticks, the controller with the player's car,
// and whatever ground and opponents a test adds.
class BotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs::SetInt("GameType", 2);  // a controller that starts no spawning of its own
    for (const char* tag : {"MoveStick", "ShootStick"}) {
      GameObject& stick = world.world().create(tag);
      stick.setTag(tag);
      stick.addComponent<MyJoystick>();
    }
    GameObject& controller = world.world().create("GameController");
    controller.setTag("GameController");
    game = &controller.addComponent<GamePlay>();
    world.engine().addSystem(std::make_unique<app::Bot>());
  }

  Car& PlaceCar(Vec3 at, float yaw = 0.0f) {
    GameObject& o = world.world().create("Player car");
    o.setTag("Player");
    o.setLayer(8);
    o.transform().setPosition(at);
    o.transform().setRotation(engine::AngleAxis(yaw, engine::kUp));
    auto& body = o.addComponent<engine::RigidBody>();
    body.setUseGravity(false);
    body.setRotationLocks(true, false, true);
    o.addComponent<engine::BoxCollider>().setSize({2.0f, 1.0f, 4.0f});
    Car& car = o.addComponent<Car>();
    car.BreakFactor = 10.0f;
    car.m_Downforce = 0.0f;
    GameObject& finder = world.world().create("Weapon target", &o.transform());
    car.WT = &finder.addComponent<WeaponTarget>();
    o.addComponent<TestMotor>().car = &car;
    world.run(1);  // the controller starts
    game->player = &o.transform();
    return car;
  }

  GameObject& Opponent(Vec3 at, bool police) {
    GameObject& o = world.world().create(police ? "Police" : "Enemy");
    o.setTag("Enemy");
    o.transform().setPosition(at);
    if (police) o.addComponent<PoliceCar>().setEnabled(false);  // only marks it as police
    return o;
  }

  // Runs `seconds` and returns the nearest the car came to `point`.
  float RunWatching(Car& car, double seconds, Vec3 point) {
    float nearest = FlatDistance(car.transform().position(), point);
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      world.run(1);
      nearest = std::min(nearest, FlatDistance(car.transform().position(), point));
    }
    return nearest;
  }

  test::ScriptWorld world;
  GamePlay* game = nullptr;
};

TEST_F(BotTest, ChasesTheMarkedEnemyAroundABuilding) {
  auto& nav = engine::NavMeshSystem::get();
  test::AddSquareWithBuilding(nav);  // a 40 x 40 square with a building in the middle
  ASSERT_TRUE(nav.bake());
  world.staticBox({0, 1, 0}, {8, 2, 16});
  Car& car = PlaceCar({-12, 0.5f, 0});
  Vec3 target(12, 0.5f, 0);
  game->enemy = &Opponent(target, false);
  EXPECT_LT(RunWatching(car, 12.0, target), 5.0f);
  EXPECT_EQ(car.ShootStick->Move, 0) << "nothing in the turret's sights";
}

TEST_F(BotTest, StopsAtTheEndOfTheRoadInsteadOfDrivingIntoTheWater) {
  auto& nav = engine::NavMeshSystem::get();
  test::AddGround(nav, {{-40, -5, 40, 5}});  // a pier; beyond x = 40 lies the harbour
  ASSERT_TRUE(nav.bake());
  Car& car = PlaceCar({-30, 0.5f, 0}, 90.0f);
  game->enemy = &Opponent({45, 0.5f, 0}, false);  // on a boat off the pier
  float furthest = -100.0f;
  for (int i = 0; i < 8 * 60; ++i) {
    world.run(1);
    furthest = std::max(furthest, car.transform().position().x);
  }
  EXPECT_GT(furthest, 30.0f) << "it drove down the pier";
  EXPECT_LT(furthest, 40.0f) << "and braked before its end";
}

TEST_F(BotTest, DrivesAwayFromThePolice) {
  auto& nav = engine::NavMeshSystem::get();
  test::AddGround(nav, {{-60, -60, 60, 60}});
  ASSERT_TRUE(nav.bake());
  Vec3 police(-10, 0.5f, -10);
  Opponent(police, true);
  Car& car = PlaceCar({0, 0.5f, 0});
  world.runSeconds(3.0);
  Vec3 at = car.transform().position();
  EXPECT_GT(FlatDistance(at, police), 30.0f);
  EXPECT_TRUE(nav.findNearest(at, 2.0f)) << "still on the ground";
}

TEST_F(BotTest, TurnsAwayFromAWallItIsStuckAgainst) {
  auto& nav = engine::NavMeshSystem::get();
  test::AddGround(nav, {{-40, -40, 40, 40}});
  ASSERT_TRUE(nav.bake());
  // A wall that is not in the mesh (a row of parked cars), between the car and the enemy.
  world.staticBox({0, 1, 5}, {10, 2, 1});
  Car& car = PlaceCar({0, 0.5f, 0});
  Vec3 target(0, 0.5f, 20);
  game->enemy = &Opponent(target, false);
  EXPECT_LT(RunWatching(car, 20.0, target), 5.0f) << "got round the wall";
}

TEST_F(BotTest, FiresWhileTheTurretHasATargetAndLetsGoWhenTheGameEnds) {
  auto& nav = engine::NavMeshSystem::get();
  test::AddGround(nav, {{-40, -40, 40, 40}});
  ASSERT_TRUE(nav.bake());
  Car& car = PlaceCar({0, 0.5f, 0});
  GameObject& police = Opponent({0, 0.5f, 20}, true);
  world.run(2);
  EXPECT_EQ(car.ShootStick->Move, 0);
  car.WT->MainTarget = &police.transform();
  world.run(1);
  EXPECT_EQ(car.ShootStick->Move, 1);
  EXPECT_EQ(car.MoveStick->Move, 1) << "and drives on";
  car.WT->MainTarget = nullptr;
  world.run(1);
  EXPECT_EQ(car.ShootStick->Move, 0);

  car.WT->MainTarget = &police.transform();
  GamePlay::GameEnd = true;
  world.run(1);
  EXPECT_EQ(car.ShootStick->Move, 0);
  EXPECT_EQ(car.MoveStick->Move, 0);
  EXPECT_EQ(car.MoveStick->inputVector, Vec3(0.0f));
  GamePlay::GameEnd = false;
}

}  // namespace
