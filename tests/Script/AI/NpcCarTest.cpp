#include <gtest/gtest.h>

#include "Script/AI/NpcCar.h"
#include "Script/Scene/Waypoint.h"
#include "content/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

// A traffic car as its template builds one: a dynamic body that may only turn about the up axis,
// so rams push it while its own translation moves it through the transform.
class NpcCarTest : public ::testing::Test {
 protected:
  NpcCarTest() {
    world.staticBox({0, -0.5f, 0}, {400, 1, 400});
    route = &engine::Objects::Create("route").addComponent<Waypoint>();
  }
  ~NpcCarTest() override { engine::Time::setScale(1.0f); }

  void points(std::vector<Vec3> at) {
    for (Vec3 p : at) {
      engine::GameObject& o = engine::Objects::Create("route point");
      o.transform().setPosition(p);
      route->Targets.push_back(&o.transform());
    }
  }

  NpcCar& makeCar(Vec3 at, int heading, float speed = 0.0f) {
    engine::Template tpl{"traffic", [this, speed](engine::GameObject& o) {
                           o.setLayer(content::kTrafficLayer);
                           auto& body = test::AddCarBody(o, {2, 1, 4}, 800.0f);
                           body.setUseGravity(true);
                           o.addComponent<engine::MeshRenderer>();
                           auto& car = o.addComponent<NpcCar>();
                           car.Speed = speed;
                           car.Exp = &explosions.tpl();
                           car.Impact = &impacts.tpl();
                           car.BurnTexture = burnt;
                           car.ObsticleLayer = 1u << content::kTrafficLayer | 1u << content::kPlayerLayer;
                           engine::GameObject& ray = o.world().create("ray", &o.transform());
                           ray.transform().setLocalPosition({0, 0, 2.2f});
                           car.RayPosition = &ray.transform();
                         }};
    auto& car = *engine::Objects::Instantiate(tpl, at, engine::Quat(1, 0, 0, 0)).getComponent<NpcCar>();
    car.waypoint = route;
    car.WaypointNumber = heading;
    return car;
  }

  test::ScriptWorld world;
  Waypoint* route;
  test::EffectLog explosions, impacts;
  std::shared_ptr<engine::Texture> burnt = engine::Texture::fromPixels(1, 1, {10, 10, 10, 255});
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
  EXPECT_EQ(heading, (std::vector<int>{2, 0, 1, 2}));
}

TEST_F(NpcCarTest, SwitchesPointOnlyWhenStrictlyCloserThanOneAndAHalf) {
  points({{0, 5, 0}, {20, 5, 0}});  // above the ground, so nothing nudges the car
  for (float gap : {1.5f, 1.49f}) {
    NpcCar& car = makeCar({0, 5, gap}, 0);
    car.Body->setUseGravity(false);
    world.runSeconds(0.3);
    EXPECT_EQ(car.WaypointNumber, gap < 1.5f ? 1 : 0) << "gap " << gap;
    engine::Objects::Destroy(car.gameObject());
    world.run(1);
  }
}

TEST_F(NpcCarTest, AWaitPointListedTwiceWaitsOnceAndTheFirstWaitEndsIt) {
  points({{0, 0.5f, -30}, {0, 0.5f, 0}, {0, 0.5f, 30}});
  route->WaitChackpoints = {1, 1};
  route->WaitTime = 2.0f;
  NpcCar& car = makeCar({0, 0.5f, 0}, 1);
  world.runSeconds(0.15);
  ASSERT_TRUE(car.wait);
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
  EXPECT_NEAR(car.stopSpeed, 1.0f - 5.0f / 60.0f, 1e-5f) << "eases at ordinary frame times";
  engine::Time::setScale(2.0f);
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
  blocker.transform().setPosition({0, 0.5f, 4});
  blocker.addComponent<engine::BoxCollider>().setSize({2, 1, 2});
  world.runSeconds(0.55);
  EXPECT_TRUE(car.Stop);
  world.runSeconds(1.0);
  EXPECT_LT(car.stopSpeed, 0.01f);
  float z = car.transform().position().z;
  world.runSeconds(0.5);
  EXPECT_NEAR(car.transform().position().z, z, 0.05f) << "halted";
  engine::Objects::Destroy(blocker);
  world.runSeconds(1.5);
  EXPECT_FALSE(car.Stop);
  EXPECT_LT(car.transform().position().z, z - 2.0f) << "driving -Z again";
}

TEST_F(NpcCarTest, ABumpByThePlayerHaltsTheCarForTwoSeconds) {
  points({{0, 0.5f, -100}});
  NpcCar& car = makeCar({0, 0.5f, 0}, 0);
  engine::GameObject& player = test::MakePlayer({8, 0.5f, 0});
  player.getComponent<engine::RigidBody>()->setVelocity({-10, 0, 0});
  for (int f = 0; f < 60 && !car.wait; ++f) world.run(1);
  ASSERT_TRUE(car.wait);
  double since = engine::Time::now();
  EXPECT_GT(engine::Length(car.Body->velocity()), 0.5f) << "the ram pushes the car";
  while (car.wait && engine::Time::now() < since + 5) world.run(1);
  EXPECT_NEAR(engine::Time::now() - since, 2.0, 0.05);
}

TEST_F(NpcCarTest, TheTenthBulletWrecksAndTheWreckIgnoresEveryLaterContact) {
  points({{0, 0.5f, -100}});
  NpcCar& car = makeCar({0, 0.5f, 0}, 0);
  engine::Ref<engine::GameObject> object(car.gameObject());
  for (int i = 0; i < 10; ++i) {
    EXPECT_FALSE(car.Death) << "after " << i << " bullets";
    engine::Ref<engine::GameObject> bullet(test::FireBullet({6, 0.5f, 0}, car.transform().position()));
    for (int f = 0; f < 60 && bullet; ++f) world.run(1);
  }
  ASSERT_TRUE(car.Death);
  double wreckedAt = engine::Time::now();
  EXPECT_EQ(impacts.count(), 10u);
  EXPECT_EQ(car.gameObject().layer(), 14);
  EXPECT_EQ(car.gameObject().tag(), "Untagged");
  EXPECT_EQ(car.gameObject().getComponent<engine::MeshRenderer>()->material().mainTexture(), burnt);
  ASSERT_EQ(explosions.count(), 1u);
  EXPECT_NEAR(explosions.made[0].position.y, car.transform().position().y + 1.0f, 1e-3f);

  test::Touch bump("Player");
  car.OnContact(bump.contact);
  test::Touch bullet("Bullet");
  car.OnContact(bullet.contact);
  car.Die();
  EXPECT_FALSE(car.wait);
  EXPECT_EQ(car.Health, 0);
  EXPECT_EQ(impacts.count(), 10u);
  EXPECT_EQ(explosions.count(), 1u);
  world.runSeconds(wreckedAt + 4.9 - engine::Time::now());
  EXPECT_TRUE(object);
  world.runSeconds(0.2);
  EXPECT_FALSE(object);
}

TEST_F(NpcCarTest, ACarWithoutARouteOnlyRollsOn) {
  NpcCar& car = makeCar({0, 0.5f, 0}, 3, 2.0f);
  car.waypoint = nullptr;
  world.runSeconds(1.0);
  EXPECT_EQ(car.WaypointNumber, 3);
  EXPECT_LT(car.transform().position().z, -1.5f);
}

}  // namespace
