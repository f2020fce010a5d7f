/*
 * Drives a body at a parked car under three tags and checks that no ram costs health or shows an
 * impact.
 */
#include <gtest/gtest.h>

#include "Script/AI/StaticCar.h"
#include "content/Layers.h"
#include "tests/Script/AI/Rigs.h"
#include "tests/support/ScriptWorld.h"

namespace {

using engine::Vec3;

class StaticCarTest : public ::testing::Test {
 protected:
  StaticCarTest() { world.staticBox({0, -0.5f, 0}, {200, 1, 200}); }

  StaticCar& makeParked() { return test::MakeParked({0, 0.5f, 0}, effects); }

  test::ScriptWorld world;
  test::CarEffects effects;
};

TEST_F(StaticCarTest, RamsDoNothing) {
  StaticCar& car = makeParked();
  for (const char* tag : {"Player", "Enemy", "Untagged"}) {
    engine::GameObject& rammer = test::MakePlayer({-10, 0.5f, 0});
    rammer.setTag(tag);
    rammer.setLayer(tag == std::string_view("Enemy") ? content::kOpponentLayer : content::kPlayerLayer);
    rammer.getComponent<engine::RigidBody>()->setVelocity({30, 0, 0});
    world.runSeconds(0.6);
    // Unhindered, 0.6 s at 30 would carry the rammer 18 units, to x = 8. Two boxes of half width 1
    // meet at x = -2, so staying below -1.5 means it was stopped.
    EXPECT_LT(rammer.transform().position().x, -1.5f) << tag << " struck the parked car";
    engine::Objects::Destroy(rammer);
  }
  EXPECT_EQ(car.Health, 10);
  EXPECT_EQ(effects.impacts.count(), 0u);
}

}  // namespace
