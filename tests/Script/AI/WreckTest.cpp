// The wreck every destructible car shares, one kind per row: the bullet that wrecks it, the wreck's
// layer, tag, burnt look and single explosion, a wreck that later bullets and rams no longer change,
// and its removal five seconds on; each kind adds the checks of its own wreck.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>

#include "Script/AI/EnemyCar.h"
#include "Script/AI/EnemyWaypoints.h"
#include "Script/AI/NpcCar.h"
#include "Script/AI/PoliceCar.h"
#include "Script/AI/StaticCar.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Scene/Waypoint.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

// One car of a kind, seen through what the wreck needs of it.
struct Wreckable {
  engine::GameObject* object = nullptr;
  engine::RigidBody* body = nullptr;  // what rams report as the other body; none on a parked car
  std::function<bool()> dead;
  std::function<float()> health;
  std::function<void(const engine::Contact&)> contact;
  std::function<void()> die;
  std::function<void()> wrecked;    // the kind's own checks just after the wreck
  std::function<void()> unchanged;  // the kind's own checks after the later bullets and rams
};

template <class Car>
Wreckable Of(Car& car, engine::RigidBody* body) {
  return {&car.gameObject(),
          body,
          [&car] { return car.Death; },
          [&car] { return static_cast<float>(car.Health); },
          [&car](const engine::Contact& c) { car.OnContact(c); },
          [&car] { car.Die(); },
          [] {},
          [] {}};
}

struct WreckTest;

struct WreckCase {
  const char* kind;
  Wreckable (*make)(WreckTest&);
  int bullets;  // that wreck a whole car
  float healthBeforeTheLast;
  float explosionHeight;  // above the wreck
  bool wreckShowsImpacts;
  float healthAfterThreeMore;
};
void PrintTo(const WreckCase& c, std::ostream* os) { *os << c.kind; }

struct WreckTest : ::testing::TestWithParam<WreckCase> {
  WreckTest() {
    world.staticBox({0, -0.5f, 0}, {200, 1, 200});
    world.flatNavMesh(200);
  }

  test::ScriptWorld world;
  test::CarEffects effects;
};

Wreckable Police(WreckTest& t) {
  GamePlay::PoliceNumber = 4;
  engine::Prefs::SetInt("CoinNumber", 7);
  PoliceCar& police = test::MakePolice({0, 0.5f, 0}, t.effects);
  const engine::Quat turned = engine::AngleAxis(60.0f, engine::kUp);  // as on a road
  police.Body->setRotation(turned);
  Wreckable car = Of(police, police.Body.get());
  car.wrecked = [&police, &t, turned] {
    EXPECT_FALSE(police.navAgent->enabled());
    EXPECT_FALSE(police.aud->enabled());
    EXPECT_FALSE(police.Armor->enabled());
    EXPECT_FALSE(police.CarLights->activeSelf());
    ASSERT_EQ(t.effects.coins.count(), 1u);
    const engine::Pose& coin = t.effects.coins.made[0];
    EXPECT_LT(engine::Distance(coin.position, police.transform().position()), 1e-3f) << "where the car burns";
    ASSERT_GT(std::abs(glm::dot(police.transform().rotation(), turned)), 0.999f);
    EXPECT_EQ(coin.rotation, engine::Quat(1, 0, 0, 0)) << "upright, whichever way the car pointed";
    EXPECT_EQ(engine::Prefs::GetInt("CoinNumber"), 10);
    EXPECT_EQ(GamePlay::PoliceNumber, 3);
    EXPECT_TRUE(police.Body->useGravity());
    t.world.run(3);
    EXPECT_GT(police.Body->velocity().y, 1.0f) << "thrown up";
  };
  car.unchanged = [&police, &t] {
    EXPECT_FALSE(police.Stop) << "a wreck rammed by the player does not pause";
    EXPECT_EQ(t.effects.coins.count(), 1u);
    EXPECT_EQ(engine::Prefs::GetInt("CoinNumber"), 10) << "the wreck pays once";
    EXPECT_EQ(GamePlay::PoliceNumber, 3);
  };
  return car;
}

Wreckable Enemy(WreckTest& t) {
  auto& routes = engine::Objects::Create("enemy routes").addComponent<EnemyWaypoints>();
  for (Vec3 at : {Vec3(0, 0, 0), Vec3(0, 0, 30)}) {
    engine::GameObject& point = engine::Objects::Create("route point");
    point.transform().setPosition(at);
    routes.Targets1.push_back(&point.transform());
  }
  // A controller with nothing to place; its start has run before the car is wrecked.
  auto* game = &engine::Objects::Create("game").addComponent<GamePlay>();
  t.world.runSeconds(1.1);
  GamePlay::Score = 0;
  const int level = GamePlay::Level;
  EnemyCar& enemy = test::MakeEnemy(routes, 0, 0, game, t.effects);
  Wreckable car = Of(enemy, enemy.gameObject().getComponent<engine::RigidBody>());
  car.wrecked = [&enemy, game, level] {
    EXPECT_EQ(GamePlay::Score, 100);
    EXPECT_EQ(game->EnemyCarNumber, 1);
    EXPECT_EQ(GamePlay::Level, level + 1) << "ChangeEnemy raises the level";
    EXPECT_FALSE(enemy.agent->enabled());
  };
  car.unchanged = [game, level] {
    EXPECT_EQ(game->EnemyCarNumber, 1);
    EXPECT_EQ(GamePlay::Level, level + 1) << "one ChangeEnemy per wreck";
  };
  return car;
}

Wreckable Traffic(WreckTest& t) {
  auto& route = engine::Objects::Create("route").addComponent<Waypoint>();
  engine::GameObject& point = engine::Objects::Create("route point");
  point.transform().setPosition({0, 0.5f, -100});
  route.Targets.push_back(&point.transform());
  NpcCar& traffic = test::MakeTraffic({0, 0.5f, 0}, &route, 0, t.effects);
  Wreckable car = Of(traffic, traffic.Body.get());
  car.unchanged = [&traffic] { EXPECT_FALSE(traffic.wait) << "a bump by the player halts no wreck"; };
  return car;
}

Wreckable Parked(WreckTest& t) {
  StaticCar& parked = test::MakeParked({0, 0.5f, 0}, t.effects);
  return Of(parked, nullptr);
}

TEST_P(WreckTest, TheLastBulletWrecksOnceAndTheWreckGoesFiveSecondsLater) {
  const WreckCase& c = GetParam();
  Wreckable car = c.make(*this);
  engine::Ref<engine::GameObject> object(*car.object);
  const auto bullets = static_cast<size_t>(c.bullets);
  ASSERT_TRUE(test::Shoot(world, *car.object, c.bullets - 1));
  EXPECT_FALSE(car.dead());
  EXPECT_FLOAT_EQ(car.health(), c.healthBeforeTheLast);
  EXPECT_EQ(effects.impacts.count(), bullets - 1);
  ASSERT_TRUE(test::Shoot(world, *car.object, 1));
  ASSERT_TRUE(car.dead()) << "the last bullet leaves 0, which counts as destroyed";
  const double wreckedAt = engine::Time::now();
  EXPECT_EQ(effects.impacts.count(), bullets);

  // The wreck itself.
  EXPECT_EQ(car.object->layer(), 14);
  EXPECT_EQ(car.object->tag(), "Untagged");
  EXPECT_EQ(car.object->getComponent<engine::MeshRenderer>()->material().mainTexture(), effects.burnt);
  ASSERT_EQ(effects.explosions.count(), 1u);
  const Vec3 blast = car.object->transform().position() + Vec3(0, c.explosionHeight, 0);
  EXPECT_NEAR(engine::Distance(effects.explosions.made[0].position, blast), 0.0f, 1e-3f);
  car.wrecked();

  // Whatever follows changes nothing but the health of a wreck that still takes bullets: bullets,
  // rams by the player and by an opponent, another call of the sequence.
  for (int i = 0; i < 3; ++i) {
    const Vec3 at = car.object->transform().position();
    test::FireBullet(at + Vec3(0, 0, 6), at);
    test::Touch ram(i % 2 ? "Player" : "Enemy", car.body, {20, 0, 0});
    car.contact(ram.contact);
    world.run(20);
  }
  car.die();
  EXPECT_EQ(effects.impacts.count(), bullets + (c.wreckShowsImpacts ? 3 : 0));
  EXPECT_FLOAT_EQ(car.health(), c.healthAfterThreeMore);
  EXPECT_EQ(effects.explosions.count(), 1u);
  car.unchanged();

  world.runSeconds(wreckedAt + 4.9 - engine::Time::now());
  EXPECT_TRUE(object);
  world.runSeconds(0.2);
  EXPECT_FALSE(object) << "removed 5 s after the wreck";
}

INSTANTIATE_TEST_SUITE_P(Kinds, WreckTest,
                         ::testing::Values(WreckCase{"Police", Police, 20, 5.0f, 2.0f, false, 0.0f},
                                           WreckCase{"Enemy", Enemy, 10, 1.0f, 0.0f, true, -3.0f},
                                           WreckCase{"Traffic", Traffic, 10, 1.0f, 1.0f, false, 0.0f},
                                           WreckCase{"Parked", Parked, 10, 1.0f, 0.0f, false, 0.0f}),
                         [](const ::testing::TestParamInfo<WreckCase>& info) { return info.param.kind; });

}  // namespace
