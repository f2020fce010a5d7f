/*
 * Checks how police cars take damage, pause after ramming the player, smoke and chase. Contacts
 * come in two ways: a test::Touch handed to OnContact gives exact speeds and tags without physics,
 * while the longer tests let bodies really collide. Health starts at 100, and a ram by the player
 * sets Stop for half a second, during which further rams do no harm but bullets do. Clearing
 * myPlayer keeps a car from chasing, so it can serve as a standing target.
 */
#include <gtest/gtest.h>

#include <climits>

#include "Script/AI/PoliceCar.h"
#include "Script/Manager/GamePlay.h"
#include "content/Layers.h"
#include "engine/nav/NavAgent.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

class PoliceCarTest : public ::testing::Test {
 protected:
  PoliceCarTest() {
    world.staticBox({0, -0.5f, 0}, {200, 1, 200});
    world.flatNavMesh(200);
    // A static count that outlives each test, so every test begins from the same number.
    GamePlay::PoliceNumber = 4;
  }

  PoliceCar& makePolice(Vec3 at) { return test::MakePolice(at, effects); }

  test::ScriptWorld world;
  test::CarEffects effects;
};

TEST_F(PoliceCarTest, ImpactsStandOnTheContactAlongItsNormal) {
  PoliceCar& police = makePolice({0, 0.5f, 0});
  test::Touch hit("Bullet");
  hit.point = {{1, 2, 3}, {1, 0, 0}, 0.0f};
  police.OnContact(hit.contact);
  ASSERT_EQ(effects.impacts.count(), 1u);
  EXPECT_EQ(effects.impacts.made[0].position, Vec3(1, 2, 3));
  // The effect's up axis, turned by its rotation, must point along the contact normal, here +X.
  Vec3 up = effects.impacts.made[0].rotation * engine::kUp;
  EXPECT_NEAR(up.x, 1.0f, 1e-5f);
  EXPECT_NEAR(up.y, 0.0f, 1e-5f);
}

TEST_F(PoliceCarTest, AWreckAtTheLargestBalanceKeepsItInsteadOfTurningNegative) {
  // Any reward added to these balances would pass the largest int, so both must end at INT_MAX
  // exactly.
  for (int balance : {INT_MAX - 1, INT_MAX}) {
    // The second car stands 30 units from the first, which is still in the world.
    PoliceCar& police = makePolice({balance == INT_MAX ? 30.0f : 0.0f, 0.5f, 0});
    engine::Prefs::SetInt("CoinNumber", balance);
    police.Die();
    EXPECT_EQ(engine::Prefs::GetInt("CoinNumber"), INT_MAX) << balance;
  }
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
    // At 30 units a second the rammer needs roughly a quarter of a second to cover the 8 units; 60
    // frames bound the wait if it misses. The loop ends with the first change of health, so one
    // pass counts one ram.
    for (int f = 0; f < 60 && police.Health == before; ++f) world.run(1);
    if (ram < 10) {
      EXPECT_FLOAT_EQ(police.Health, before - 10.0f) << "ram " << ram << " is capped at 10";
    }
    EXPECT_FALSE(police.Stop) << "another vehicle's ram gives no pause";
    // Parts the two bodies, puts the police car back at the origin and lets five frames pass, so
    // that the next ram begins as a new contact from the same position.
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
  // Damage is the other's speed plus half the car's own, at most 10. The cases give 12 capped to
  // 10, 4 + 3 = 7, a length of 5 from (3, 0, 4), and 30 / 2 = 15 capped to 10.
  for (Case c : {Case{{12, 0, 0}, {0, 0, 0}, 10}, Case{{0, 0, 4}, {6, 0, 0}, 7}, Case{{3, 0, 4}, {0, 0, 0}, 5},
                 Case{{0, 0, 0}, {30, 0, 0}, 10}}) {
    PoliceCar& police = makePolice({0, 0.5f, 0});
    police.Body->setVelocity(c.own);
    test::Touch ram("Enemy", police.Body.get(), c.other);
    // Called before any frame runs, so the velocity set above is still the one the car reads.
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
  // A single ram takes 10 at most, so health cannot fall below 90 here.
  EXPECT_GE(afterRam, 90.0f);

  world.runSeconds(0.2);
  // While paused, the agent is sent to the car's own position instead of the player's.
  EXPECT_NEAR(engine::Distance(police.agent->destination(), police.transform().position()), 0.0f, 0.6f)
      << "halts where it stands";
  test::Touch ram("Player", player.getComponent<engine::RigidBody>(), {20, 0, 0});
  police.OnContact(ram.contact);
  EXPECT_FLOAT_EQ(police.Health, afterRam) << "no ram damage during the pause";
  test::Touch bullet("Bullet");
  police.OnContact(bullet.contact);
  EXPECT_FLOAT_EQ(police.Health, afterRam - 5.0f);

  while (police.Stop) world.run(1);
  // The second ram came about 0.2 s into the pause; had it restarted the pause, the total would be
  // near 0.7 s.
  EXPECT_NEAR(engine::Time::now() - pausedAt, 0.5, 0.02) << "a ram during the pause does not restart it";
  world.run(3);
  EXPECT_NEAR(engine::Distance(police.agent->destination(), player.transform().position()), 0.0f, 0.6f)
      << "back on the chase";
}

TEST_F(PoliceCarTest, TwoPoliceCarsThatCollideBothTakeDamageAndNeitherPauses) {
  // The player stands beyond the second police car, so the chaser runs into that one on its way.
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
  // Both speeds are zero, so this ram starts the pause without taking health. The bullet below
  // then takes 5 from 54, and 49 is under the smoke limit of 50.
  test::Touch ram("Player", police.Body.get(), {0, 0, 0});
  police.Health = 54.0f;
  police.OnContact(ram.contact);
  ASSERT_TRUE(police.Stop);
  test::Touch bullet("Bullet");
  police.OnContact(bullet.contact);
  // The checks at 0.4 and 0.6 s lie on either side of the pause's end at 0.5 s.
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
  // Twenty bullets at 5 each use up the full health of 100.
  ASSERT_TRUE(test::Shoot(world, police.gameObject(), 20));
  EXPECT_TRUE(police.Death);
}

}  // namespace
