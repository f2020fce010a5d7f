#include <gtest/gtest.h>

#include "Script/AI/PoliceCar.h"
#include "Script/Manager/GamePlay.h"
#include "content/Layers.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

// A police car as its template builds one: body, agent, sound, armour volume, smoke and light bar.
class PoliceCarTest : public ::testing::Test {
 protected:
  PoliceCarTest() {
    world.staticBox({0, -0.5f, 0}, {200, 1, 200});
    world.flatNavMesh(200);
    GamePlay::PoliceNumber = 4;
  }

  PoliceCar& makePolice(Vec3 at) {
    engine::Template tpl{"police", [this](engine::GameObject& o) {
                           o.setTag("Enemy");
                           o.setLayer(content::kOpponentLayer);
                           test::AddCarBody(o);
                           auto& agent = o.addComponent<engine::NavAgent>();
                           agent.speed = 12.0f;
                           agent.acceleration = 20.0f;
                           auto& police = o.addComponent<PoliceCar>();
                           police.navAgent = &agent;
                           police.aud = &o.addComponent<engine::AudioSource>();
                           police.ren = &o.addComponent<engine::MeshRenderer>();
                           police.BurnTexture = burnt;
                           police.Exp = &explosions.tpl();
                           police.Impact = &impacts.tpl();
                           police.Coin = &coins.tpl();
                           engine::GameObject& armor = o.world().create("armor", &o.transform());
                           armor.setTag("EnemyArmor");
                           armor.setLayer(content::kArmourLayer);
                           auto& volume = armor.addComponent<engine::BoxCollider>();
                           volume.setTrigger(true);
                           volume.setSize({2.4f, 1.2f, 4.4f});
                           police.Armor = &volume;
                           police.SmokeParticle = &o.world().create("smoke", &o.transform());
                           police.SmokeParticle->setActive(false);
                           police.CarLights = &o.world().create("lights", &o.transform());
                         }};
    return *world.world().instantiate(tpl, at, engine::Quat(1, 0, 0, 0)).getComponent<PoliceCar>();
  }

  // Fires bullets one at a time, each after the last one struck.
  void shoot(PoliceCar& police, int bullets) {
    for (int i = 0; i < bullets; ++i) {
      Vec3 at = police.transform().position();
      engine::Ref<engine::GameObject> bullet(test::FireBullet(at + Vec3(0, 0, 6), at));
      for (int f = 0; f < 60 && bullet; ++f) world.run(1);
      ASSERT_FALSE(bullet) << "bullet " << i + 1 << " never struck";
    }
  }

  test::ScriptWorld world;
  test::EffectLog explosions, impacts, coins;
  std::shared_ptr<engine::Texture> burnt = engine::Texture::fromPixels(1, 1, {10, 10, 10, 255});
};

TEST_F(PoliceCarTest, TwentyBulletsWreckAFullCarAndTheWreckPaysOnce) {
  PoliceCar& police = makePolice({0, 0.5f, 0});
  engine::Ref<engine::GameObject> car(police.gameObject());
  engine::Prefs::SetInt("CoinNumber", 7);
  shoot(police, 19);
  EXPECT_FALSE(police.Death);
  EXPECT_FLOAT_EQ(police.Health, 5.0f);
  EXPECT_EQ(impacts.count(), 19u);
  shoot(police, 1);
  ASSERT_TRUE(police.Death) << "health 5 and one bullet: 0 counts as destroyed";
  double wreckedAt = engine::Time::now();
  EXPECT_EQ(impacts.count(), 20u);

  // The wreck itself.
  EXPECT_EQ(police.gameObject().layer(), 14);
  EXPECT_EQ(police.gameObject().tag(), "Untagged");
  EXPECT_FALSE(police.navAgent->enabled());
  EXPECT_FALSE(police.aud->enabled());
  EXPECT_FALSE(police.Armor->enabled());
  EXPECT_FALSE(police.CarLights->activeSelf());
  EXPECT_EQ(police.ren->material().mainTexture(), burnt);
  Vec3 wreckAt = police.transform().position();
  ASSERT_EQ(explosions.count(), 1u);
  EXPECT_NEAR(explosions.made[0].position.y, wreckAt.y + 2.0f, 1e-3f);
  EXPECT_NEAR(explosions.made[0].position.x, wreckAt.x, 1e-3f);
  ASSERT_EQ(coins.count(), 1u);
  EXPECT_EQ(coins.made[0].rotation, engine::Quat(1, 0, 0, 0));
  EXPECT_EQ(engine::Prefs::GetInt("CoinNumber"), 10);
  EXPECT_EQ(GamePlay::PoliceNumber, 3);
  EXPECT_TRUE(police.Body->useGravity());
  world.run(3);
  EXPECT_GT(police.Body->velocity().y, 1.0f) << "thrown up";

  // Whatever follows changes nothing: bullets, rams, another call of the sequence.
  for (int i = 0; i < 3; ++i) {
    test::FireBullet(police.transform().position() + Vec3(0, 0, 6), police.transform().position());
    test::Touch ram(i % 2 ? "Player" : "Enemy", police.Body.get(), {20, 0, 0});
    police.OnContact(ram.contact);
    world.run(20);
  }
  police.Die();
  EXPECT_EQ(impacts.count(), 20u) << "a wreck shows no impacts";
  EXPECT_FLOAT_EQ(police.Health, 0.0f);
  EXPECT_FALSE(police.Stop);
  EXPECT_EQ(explosions.count(), 1u);
  EXPECT_EQ(coins.count(), 1u);
  EXPECT_EQ(engine::Prefs::GetInt("CoinNumber"), 10);
  EXPECT_EQ(GamePlay::PoliceNumber, 3);

  world.runSeconds(wreckedAt + 4.9 - engine::Time::now());
  EXPECT_TRUE(car);
  world.runSeconds(0.2);
  EXPECT_FALSE(car) << "removed 5 s after the wreck";
}

TEST_F(PoliceCarTest, ImpactsStandOnTheContactAlongItsNormal) {
  PoliceCar& police = makePolice({0, 0.5f, 0});
  test::Touch hit("Bullet");
  hit.point = {{1, 2, 3}, {1, 0, 0}, 0.0f};
  police.OnContact(hit.contact);
  ASSERT_EQ(impacts.count(), 1u);
  EXPECT_EQ(impacts.made[0].position, Vec3(1, 2, 3));
  Vec3 up = impacts.made[0].rotation * engine::kUp;
  EXPECT_NEAR(up.x, 1.0f, 1e-5f);
  EXPECT_NEAR(up.y, 0.0f, 1e-5f);
}

TEST_F(PoliceCarTest, TenFullRamsByAnotherVehicleWreckACar) {
  PoliceCar& police = makePolice({0, 0.5f, 0});
  police.myPlayer = nullptr;  // stands still, so every ram meets it in the same place
  engine::GameObject& rammer = engine::Objects::Create("other police");
  rammer.setTag("Enemy");
  rammer.setLayer(content::kOpponentLayer);
  engine::RigidBody& body = test::AddCarBody(rammer);
  for (int ram = 1; ram <= 10; ++ram) {
    ASSERT_FALSE(police.Death) << "wrecked before ram " << ram;
    float before = police.Health;
    body.setPosition({-8, 0.5f, 0});
    body.setVelocity({30, 0, 0});
    for (int f = 0; f < 60 && police.Health == before; ++f) world.run(1);
    if (ram < 10) {
      EXPECT_FLOAT_EQ(police.Health, before - 10.0f) << "ram " << ram << " is capped at 10";
    }
    EXPECT_FALSE(police.Stop) << "another vehicle's ram gives no pause";
    body.setPosition({-40, 0.5f, 0});
    body.setVelocity({0, 0, 0});
    police.Body->setPosition({0, 0.5f, 0});
    police.Body->setVelocity({0, 0, 0});
    world.run(5);
  }
  EXPECT_TRUE(police.Death);
}

TEST_F(PoliceCarTest, RamDamageCountsTheOtherSpeedInFullAndOwnSpeedHalvedUpToTen) {
  struct Case {
    Vec3 other, own;
    float damage;
  };
  for (Case c : {Case{{12, 0, 0}, {0, 0, 0}, 10}, Case{{0, 0, 4}, {6, 0, 0}, 7}, Case{{3, 0, 4}, {0, 0, 0}, 5},
                 Case{{0, 0, 0}, {30, 0, 0}, 10}}) {
    PoliceCar& police = makePolice({0, 0.5f, 0});
    police.Body->setVelocity(c.own);
    test::Touch ram("Enemy", police.Body.get(), c.other);
    police.OnContact(ram.contact);
    EXPECT_FLOAT_EQ(police.Health, 100.0f - c.damage)
        << "other " << engine::Length(c.other) << ", own " << engine::Length(c.own);
    engine::Objects::Destroy(police.gameObject());
    world.run(1);
  }
}

TEST_F(PoliceCarTest, RammingThePlayerPausesHalfASecondWithoutRamDamageButBulletsStillCount) {
  engine::GameObject& player = test::MakePlayer({0, 0.5f, 12});
  PoliceCar& police = makePolice({0, 0.5f, 0});
  for (int f = 0; f < 300 && !police.Stop; ++f) world.run(1);  // chases and rams for real
  ASSERT_TRUE(police.Stop) << "the police car never reached the player";
  double pausedAt = engine::Time::now();
  float afterRam = police.Health;
  EXPECT_LT(afterRam, 100.0f);
  EXPECT_GE(afterRam, 90.0f);

  world.runSeconds(0.2);
  EXPECT_NEAR(engine::Distance(police.agent->destination(), police.transform().position()), 0.0f, 0.6f)
      << "halts where it stands";
  test::Touch ram("Player", player.getComponent<engine::RigidBody>(), {20, 0, 0});
  police.OnContact(ram.contact);
  EXPECT_FLOAT_EQ(police.Health, afterRam) << "no ram damage during the pause";
  test::Touch bullet("Bullet");
  police.OnContact(bullet.contact);
  EXPECT_FLOAT_EQ(police.Health, afterRam - 5.0f);

  while (police.Stop) world.run(1);
  EXPECT_NEAR(engine::Time::now() - pausedAt, 0.5, 0.02) << "a ram during the pause does not restart it";
  world.run(3);
  EXPECT_NEAR(engine::Distance(police.agent->destination(), player.transform().position()), 0.0f, 0.6f)
      << "back on the chase";
}

TEST_F(PoliceCarTest, TwoPoliceCarsThatCollideBothTakeDamageAndNeitherPauses) {
  test::MakePlayer({0, 0.5f, 40});
  PoliceCar& chaser = makePolice({0, 0.5f, 0});
  PoliceCar& standing = makePolice({0, 0.5f, 10});
  standing.myPlayer = nullptr;
  for (int f = 0; f < 300 && standing.Health == 100.0f; ++f) world.run(1);
  EXPECT_LT(standing.Health, 100.0f);
  EXPECT_LT(chaser.Health, 100.0f);
  EXPECT_FALSE(chaser.Stop);
  EXPECT_FALSE(standing.Stop);
}

TEST_F(PoliceCarTest, SmokeStartsBelowFiftyAndStaysOn) {
  PoliceCar& police = makePolice({0, 0.5f, 0});
  police.Health = 50.0f;
  world.run(10);
  EXPECT_FALSE(police.SmokeParticle->activeSelf()) << "exactly 50 shows no smoke";
  police.Health = 49.0f;
  world.run(2);
  EXPECT_TRUE(police.SmokeParticle->activeSelf());
  police.Health = 80.0f;
  world.run(2);
  EXPECT_TRUE(police.SmokeParticle->activeSelf()) << "smoke is a one-way switch";
}

TEST_F(PoliceCarTest, SmokeWaitsForTheEndOfThePause) {
  PoliceCar& police = makePolice({0, 0.5f, 0});
  test::Touch ram("Player", police.Body.get(), {0, 0, 0});
  police.Health = 54.0f;
  police.OnContact(ram.contact);
  ASSERT_TRUE(police.Stop);
  test::Touch bullet("Bullet");
  police.OnContact(bullet.contact);
  world.runSeconds(0.4);
  EXPECT_FALSE(police.SmokeParticle->activeSelf());
  world.runSeconds(0.2);
  EXPECT_TRUE(police.SmokeParticle->activeSelf());
}

TEST_F(PoliceCarTest, WithoutAPlayerTheCarNeverChasesButStillBurns) {
  PoliceCar& police = makePolice({0, 0.5f, 0});
  world.runSeconds(1.0);
  EXPECT_FALSE(police.agent->hasDestination());
  EXPECT_NEAR(engine::Length(police.transform().position() - Vec3(0, 0.5f, 0)), 0.0f, 0.1f);
  shoot(police, 20);
  EXPECT_TRUE(police.Death);
}

}  // namespace
