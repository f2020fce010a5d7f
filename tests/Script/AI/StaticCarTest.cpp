#include <gtest/gtest.h>

#include "Script/AI/StaticCar.h"
#include "content/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

class StaticCarTest : public ::testing::Test {
 protected:
  StaticCarTest() { world.staticBox({0, -0.5f, 0}, {200, 1, 200}); }

  // A parked car without a body of its own, as most of the city's are: a static collider.
  StaticCar& makeParked() {
    engine::Template tpl{"parked", [this](engine::GameObject& o) {
                           o.setLayer(content::kParkedLayer);
                           o.addComponent<engine::BoxCollider>().setSize({2, 1, 4});
                           o.addComponent<engine::MeshRenderer>();
                           auto& car = o.addComponent<StaticCar>();
                           car.Exp = &explosions.tpl();
                           car.Impact = &impacts.tpl();
                           car.BurnTexture = burnt;
                         }};
    return *engine::Objects::Instantiate(tpl, {0, 0.5f, 0}, engine::Quat(1, 0, 0, 0)).getComponent<StaticCar>();
  }

  void shoot(int bullets) {
    for (int i = 0; i < bullets; ++i) {
      engine::Ref<engine::GameObject> bullet(test::FireBullet({0, 0.5f, 6}, {0, 0.5f, 0}));
      for (int f = 0; f < 60 && bullet; ++f) world.run(1);
      ASSERT_FALSE(bullet) << "bullet " << i + 1 << " never struck";
    }
  }

  test::ScriptWorld world;
  test::EffectLog explosions, impacts;
  std::shared_ptr<engine::Texture> burnt = engine::Texture::fromPixels(1, 1, {10, 10, 10, 255});
};

TEST_F(StaticCarTest, TheTenthBulletWrecksAndTheWreckIgnoresLaterBullets) {
  StaticCar& car = makeParked();
  engine::Ref<engine::GameObject> object(car.gameObject());
  shoot(9);
  EXPECT_FALSE(car.Death);
  EXPECT_EQ(impacts.count(), 9u);
  shoot(1);
  ASSERT_TRUE(car.Death);
  double wreckedAt = engine::Time::now();
  EXPECT_EQ(car.gameObject().layer(), 14);
  EXPECT_EQ(car.gameObject().tag(), "Untagged");
  EXPECT_EQ(car.gameObject().getComponent<engine::MeshRenderer>()->material().mainTexture(), burnt);
  ASSERT_EQ(explosions.count(), 1u);
  EXPECT_EQ(explosions.made[0].position, Vec3(0, 0.5f, 0)) << "no height offset";

  shoot(3);
  car.Die();
  EXPECT_EQ(car.Health, 0);
  EXPECT_EQ(impacts.count(), 10u);
  EXPECT_EQ(explosions.count(), 1u);
  world.runSeconds(wreckedAt + 4.9 - engine::Time::now());
  EXPECT_TRUE(object);
  world.runSeconds(0.2);
  EXPECT_FALSE(object);
}

TEST_F(StaticCarTest, RamsDoNothing) {
  StaticCar& car = makeParked();
  for (const char* tag : {"Player", "Enemy", "Untagged"}) {
    engine::GameObject& rammer = test::MakePlayer({-10, 0.5f, 0});
    rammer.setTag(tag);
    rammer.setLayer(tag == std::string_view("Enemy") ? content::kOpponentLayer : content::kPlayerLayer);
    rammer.getComponent<engine::RigidBody>()->setVelocity({30, 0, 0});
    world.runSeconds(0.6);
    EXPECT_LT(rammer.transform().position().x, -1.5f) << tag << " struck the parked car";
    engine::Objects::Destroy(rammer);
  }
  EXPECT_EQ(car.Health, 10);
  EXPECT_EQ(impacts.count(), 0u);
}

}  // namespace
