// Ram and armour damage, and the wreck with its one game-over.
#include <gtest/gtest.h>

#include "Script/Controller/MyJoystick.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "content/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "tests/Script/Player/PlayerScene.h"

using engine::GameObject;
using engine::Vec3;
using playertest::PlayerScene;

namespace {

// A police car's body parked `offset` from the hovering player's car.
GameObject& Police(PlayerScene& s, Vec3 offset, const char* tag = "Enemy") {
  // There is a body but no collider, so the physics reports no contact of its own and the ram
  // comes only from the test's call to Ram. Without gravity the car stays where it was put.
  GameObject& o = s.scene.world().create("Police car");
  o.setTag(tag);
  o.transform().setPosition(s.car->transform().position() + offset);
  o.addComponent<engine::RigidBody>().setUseGravity(false);
  return o;
}

// The contact as the physics reports it, with the speeds the rule reads.
void Ram(PlayerScene& s, GameObject& other, Vec3 otherVelocity) {
  // Calls the car's handler directly, so health changes at once, while the push shows only after
  // the next physics step. The car's own speed is not part of the contact; set it on the body
  // beforehand.
  engine::Contact c;
  c.other = &other;
  c.otherTag = other.tag();
  c.otherBody = other.getComponent<engine::RigidBody>();
  c.otherVelocity = otherVelocity;
  s.car->OnContact(c);
}

// The loss is the other speed plus a quarter of the own, at most 10: 6 + 0 = 6, 0 + 20/4 = 5, and
// 8 + 12/4 = 11, which is cut to 10.
TEST(CarDamage, RamCostsTheOtherSpeedAndAQuarterOfTheOwnUpToTenAndKnocksTheCarAway) {
  struct Case {
    float other, own, loss;
  };
  for (Case c : {Case{6, 0, 6}, Case{0, 20, 5}, Case{8, 12, 10}}) {
    PlayerScene s;
    s.hover();
    GameObject& police = Police(s, {5, 0, 0});
    // The own speed runs along z and the push along x, so the x velocity checked below comes from
    // the push alone.
    s.body->setVelocity({0, 0, c.own});
    Ram(s, police, {-c.other, 0, 0});
    EXPECT_FLOAT_EQ(s.car->Health, 100.0f - c.loss) << c.other << " / " << c.own;
    s.steps(1);
    // 100000 for one step of 0.02 s on 1000 kg: 2 units per second away from the police car.
    EXPECT_NEAR(s.body->velocity().x, -2.0f, 0.01f) << c.other << " / " << c.own;
    // The push acts on the car's origin, above its centre of mass, so it also rolls the car over
    // away from the police car.
    s.steps(10);
    // An up vector leaning 0.1 toward negative x is a roll of about 6 degrees, and the police car
    // stands on the positive side.
    EXPECT_LT(s.car->transform().up().x, -0.1f) << c.other << " / " << c.own;
  }
}

// With a starting health of 80, a ram of 8 leaves 72/80 = 0.9 of the bar. Dividing by a fixed 100
// would give 0.72.
TEST(CarDamage, TheHealthBarShowsHealthOverTheStartingHealth) {
  PlayerScene s({.health = 80.0f});
  s.hover();
  EXPECT_EQ(s.healthBar->fillAmount, 1.0f) << "full before the first loss";
  Ram(s, Police(s, {5, 0, 0}), {-8, 0, 0});
  EXPECT_FLOAT_EQ(s.healthBar->fillAmount, 72.0f / 80.0f);
  GameObject& armour = s.scene.world().create("Police armour");
  armour.setTag("EnemyArmor");
  armour.setLayer(content::kArmourLayer);
  armour.transform().setPosition({0, 20, 0});
  auto& box = armour.addComponent<engine::BoxCollider>();
  box.setSize({40, 10, 40});
  box.setTrigger(true);
  s.steps(1);  // the overlap begins
  // Read only once the overlap exists, so that four full steps count: 4 * 0.5 = 2 points.
  const float start = s.car->Health;
  s.steps(4);
  EXPECT_FLOAT_EQ(s.healthBar->fillAmount, (start - 2.0f) / 80.0f) << "each step in the armour";
}

// Works the ram rule out from what the physics reports to the car's object.
struct RamWitness : engine::Behaviour {
  // Not owned, and to be set before the first contact with an enemy, because OnContact reads the
  // speed through it.
  engine::RigidBody* own = nullptr;
  int rams = 0;
  float loss = 0.0f;
  void OnContact(const engine::Contact& c) override {
    if (c.otherTag != "Enemy") return;
    ++rams;
    // Every ram overwrites the loss, so it equals the car's total loss only when there was a
    // single ram.
    loss = std::min(engine::Length(c.otherVelocity) + 0.25f * own->speed(), 10.0f);
  }
};

// The first half feeds in a contact by hand, the second lets two bodies really collide and
// compares the car's loss with the witness's own sum.
TEST(CarDamage, OnlyEnemiesCostHealthAndARealRamCostsWhatTheRuleSays) {
  PlayerScene s;
  Ram(s, Police(s, {0, 0, 3}, "Untagged"), {0, 0, -9});
  EXPECT_EQ(s.car->Health, 100.0f) << "a wreck or a traffic car costs nothing";

  GameObject& police = s.scene.world().create("Police car");
  police.setTag("Enemy");
  police.setLayer(content::kOpponentLayer);
  police.transform().setPosition(s.car->transform().position() + Vec3(8, 0.2f, 0));
  auto& rb = police.addComponent<engine::RigidBody>();
  rb.setMass(1000.0f);
  rb.setUseGravity(false);
  rb.setVelocity({-6, 0, 0});
  police.addComponent<engine::BoxCollider>().setSize({2, 1, 4});
  // Sits on the car's own object and so receives the same contacts as the car.
  auto& witness = s.car->gameObject().addComponent<RamWitness>();
  witness.own = s.body;
  // Two seconds at 0.02 s a step: at 6 units per second the police car could cover 12, more than
  // the 8 between the centres.
  s.steps(100);
  ASSERT_EQ(witness.rams, 1) << "the police car hit the side of the resting car";
  EXPECT_GT(witness.loss, 1.0f);
  EXPECT_FLOAT_EQ(s.car->Health, 100.0f - witness.loss);
}

// Speed 5 itself is already free of damage, while 4.9 still drains. Volumes add up: two of them
// cost a whole point per step.
TEST(CarDamage, ArmourDrainsHalfAPointPerStepAndVolumeBelowSpeedFive) {
  struct Case {
    float speed;
    int volumes;
    float lossPerStep;
  };
  for (Case c : {Case{0, 1, 0.5f}, Case{4.9f, 1, 0.5f}, Case{4.9f, 2, 1.0f}, Case{5, 1, 0}, Case{8, 1, 0}}) {
    PlayerScene s;
    s.hover();
    s.car->m_Downforce = 0.0f;  // nothing but the set speed moves the body
    for (int i = 0; i < c.volumes; ++i) {
      GameObject& armour = s.scene.world().create("Police armour");
      armour.setTag("EnemyArmor");
      armour.setLayer(content::kArmourLayer);
      // All volumes lie in the same place, so the car is inside each of them at once.
      armour.transform().setPosition({0, 20, 0});
      auto& box = armour.addComponent<engine::BoxCollider>();
      box.setSize({40, 10, 40});
      box.setTrigger(true);
    }
    s.body->setVelocity({0, 0, c.speed});
    s.steps(1);  // the overlap begins
    const float start = s.car->Health;
    // At the highest speed, 8, the 21 steps carry the car about 3.4 units, well within the 40-unit
    // box. One volume takes 20 * 0.5 = 10 points.
    s.steps(20);
    EXPECT_FLOAT_EQ(start - s.car->Health, 20 * c.lossPerStep)
        << "speed " << c.speed << ", " << c.volumes << " volumes";
  }
}

TEST(CarDamage, HealthOfZeroWrecksTheCarOnceWithOneGameOver) {
  PlayerScene s;
  const engine::Quat turned = engine::AngleAxis(30.0f, engine::kUp);
  // A turned car makes the rotation check meaningful: an explosion created without any rotation
  // would fail it.
  s.body->setRotation(turned);
  s.steps(5);
  s.car->Health = 0.0f;
  Vec3 at(0.0f);
  engine::Quat heading;
  // Notes the pose at the start of the step that wrecks the car, because the blast moves the body
  // afterwards.
  s.before->call = [&] {
    at = s.car->transform().position();
    heading = s.car->transform().rotation();
  };
  s.steps(1);
  // Later steps would otherwise overwrite the pose noted for the comparison.
  s.before->call = nullptr;
  ASSERT_TRUE(s.car->death);
  EXPECT_TRUE(GamePlay::GameEnd);
  EXPECT_EQ(s.explosionsMade, 1);
  EXPECT_LT(engine::Distance(s.explosionAt, at + Vec3(0, 3.8f, 0)), 1e-4f) << "3.8 above the car";
  // A quaternion and its negative describe the same rotation, hence the absolute value of the dot
  // product.
  EXPECT_GT(std::abs(glm::dot(s.explosionTurn, heading)), 0.99999f) << "turned as the car";
  EXPECT_GT(std::abs(glm::dot(heading, turned)), 0.999f);
  for (auto& wheel : s.car->m_WheelColliders) EXPECT_FALSE(wheel->enabled());
  EXPECT_EQ(s.car->CarModel->material().mainTexture(), s.burnt);
  EXPECT_EQ(s.car->Weapon->gameObject().getComponent<engine::MeshRenderer>()->material().mainTexture(), s.burnt);
  EXPECT_EQ(s.bodyMaterial->mainTexture(), nullptr) << "the template's shared materials stay as they were";
  EXPECT_EQ(s.turretMaterial->mainTexture(), nullptr);
  EXPECT_TRUE(s.car->gameObject().activeSelf()) << "a wreck on the road stays in the scene";
  s.steps(1);
  // 1,000,000 * 0.02 / 1000 adds 20 units per second, which leaves room for gravity above the
  // limit of 10.
  EXPECT_GT(s.body->velocity().y, 10.0f) << "1,000,000 up for a step throws the 1000 kg wreck";

  s.moveStick->Move = 1;
  Ram(s, Police(s, {3, 0, 0}), {20, 0, 0});  // the rules still run on the wreck
  s.steps(100);
  // Health was 0 and the ram of 20 is cut to 10. Staying below zero for a hundred steps must not
  // trigger a second explosion or game-over.
  EXPECT_FLOAT_EQ(s.car->Health, -10.0f);
  EXPECT_EQ(s.car->m_WheelColliders[0]->motorTorque(), 0.0f) << "the wreck's step does nothing";
  EXPECT_EQ(s.explosionsMade, 1);
  EXPECT_EQ(s.gameOvers(), 1);
}

TEST(CarDamage, FallingBelowMinusFiveEndsTheGameAtFullHealthAndHidesTheCar) {
  PlayerScene s;
  s.body->setPosition({500, -4.9f, 0});  // off the edge of the ground
  s.steps(1);
  EXPECT_FALSE(s.car->death) << "-4.9 is still on the map";
  // With gravity near 9.81, eleven steps make a fall of about 0.24 units, from -4.9 to below -5.
  s.steps(10);
  ASSERT_TRUE(s.car->death);
  EXPECT_EQ(s.car->Health, 100.0f);
  // Unlike a wreck on the road, the fallen car is switched off, and its health plays no part in
  // ending the game.
  EXPECT_FALSE(s.car->gameObject().activeSelf());
  s.steps(50);
  EXPECT_EQ(s.gameOvers(), 1);
}

}  // namespace
