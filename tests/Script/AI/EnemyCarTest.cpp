#include <gtest/gtest.h>

#include "Script/AI/EnemyCar.h"
#include "Script/AI/EnemyWaypoints.h"
#include "Script/Manager/GamePlay.h"
#include "content/Layers.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

class EnemyCarTest : public ::testing::Test {
 protected:
  EnemyCarTest() {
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

  EnemyCar& makeEnemy(int kind, int number) {
    const EnemyWaypoints::Route& route = routes->RouteOf(kind);
    Vec3 at = route.empty() ? Vec3(0, 0.5f, 0) : route[static_cast<size_t>(number)]->position() + Vec3(0, 0.5f, 0);
    engine::Template tpl{"enemy", [this](engine::GameObject& o) {
                           o.setTag("Enemy");
                           o.setLayer(content::kOpponentLayer);
                           test::AddCarBody(o);
                           auto& agent = o.addComponent<engine::NavAgent>();
                           agent.speed = 10.0f;
                           auto& car = o.addComponent<EnemyCar>();
                           car.CarRenderer = &o.addComponent<engine::MeshRenderer>();
                           car.BurnTexture = burnt;
                           car.Exp = &explosions.tpl();
                           car.Impact = &impacts.tpl();
                         }};
    auto& car = *engine::Objects::Instantiate(tpl, at, engine::Quat(1, 0, 0, 0)).getComponent<EnemyCar>();
    car.waypoint = routes;
    car.WaypointType = kind;
    car.WaypointNumber = number;
    car.gamePlay = gamePlay;
    return car;
  }

  void shoot(EnemyCar& car, int bullets) {
    for (int i = 0; i < bullets; ++i) {
      Vec3 at = car.transform().position();
      engine::Ref<engine::GameObject> bullet(test::FireBullet(at + Vec3(0, 0, 6), at));
      for (int f = 0; f < 60 && bullet; ++f) world.run(1);
      ASSERT_FALSE(bullet) << "bullet " << i + 1 << " never struck";
    }
  }

  test::ScriptWorld world;
  EnemyWaypoints* routes;
  GamePlay* gamePlay;
  test::EffectLog explosions, impacts;
  std::shared_ptr<engine::Texture> burnt = engine::Texture::fromPixels(1, 1, {10, 10, 10, 255});
};

TEST_F(EnemyCarTest, DrivesTheLoopInOrderAndWrapsToTheFirstPoint) {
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

TEST_F(EnemyCarTest, OnARouteOfOnePointTheCarStaysThere) {
  routes->Targets1 = {point({5, 0, 5})};
  EnemyCar& car = makeEnemy(0, 0);
  world.runSeconds(2.0);
  EXPECT_EQ(car.WaypointNumber, 0);
  EXPECT_LT(engine::Distance(car.transform().position(), {5, 0.5f, 5}), 2.0f);
}

TEST_F(EnemyCarTest, AnUnknownRouteKindLeavesTheCarStanding) {
  routes->Targets1 = {point({30, 0, 0})};
  EnemyCar& car = makeEnemy(3, 0);
  world.runSeconds(1.0);
  EXPECT_FALSE(car.agent->hasDestination());
  shoot(car, 10);
  EXPECT_TRUE(car.Death) << "still destructible";
}

TEST_F(EnemyCarTest, TheTenthBulletWrecksOnceAndBulletsOnTheWreckStillShowImpacts) {
  routes->Targets1 = {point({0, 0, 0}), point({0, 0, 30})};
  EnemyCar& car = makeEnemy(0, 0);
  engine::Ref<engine::GameObject> object(car.gameObject());
  GamePlay::Score = 0;
  int level = GamePlay::Level;
  shoot(car, 9);
  EXPECT_FALSE(car.Death);
  shoot(car, 1);
  ASSERT_TRUE(car.Death);
  double wreckedAt = engine::Time::now();
  EXPECT_EQ(GamePlay::Score, 100);
  EXPECT_EQ(gamePlay->EnemyCarNumber, 1);
  EXPECT_EQ(GamePlay::Level, level + 1) << "ChangeEnemy raises the level";
  EXPECT_EQ(car.gameObject().layer(), 14);
  EXPECT_EQ(car.gameObject().tag(), "Untagged");
  EXPECT_FALSE(car.agent->enabled());
  EXPECT_EQ(car.CarRenderer->material().mainTexture(), burnt);
  ASSERT_EQ(explosions.count(), 1u);
  EXPECT_NEAR(explosions.made[0].position.y, car.transform().position().y, 1e-3f) << "no height offset";

  shoot(car, 4);
  car.Die();
  EXPECT_EQ(impacts.count(), 14u) << "bullets on the wreck still show impacts";
  EXPECT_EQ(car.Health, -4);
  EXPECT_EQ(gamePlay->EnemyCarNumber, 1);
  EXPECT_EQ(GamePlay::Level, level + 1) << "one ChangeEnemy per wreck";
  EXPECT_EQ(explosions.count(), 1u);

  world.runSeconds(wreckedAt + 4.9 - engine::Time::now());
  EXPECT_TRUE(object);
  world.runSeconds(0.2);
  EXPECT_FALSE(object);
}

}  // namespace
