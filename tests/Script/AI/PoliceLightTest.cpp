/*
 * Builds a light bar from a template, steps the world frame by frame and checks when its two lamps
 * change. The loop logs a swap whenever either lamp differs from the previous frame, and the
 * logged times are then held against a timetable in steps of 0.1 s.
 */
#include <gtest/gtest.h>

#include "Script/AI/PoliceLight.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/ScriptWorld.h"

namespace {

TEST(PoliceLight, LightsRedFirstAfterOneSecondThenAlternatesEveryTenth) {
  test::ScriptWorld world;
  engine::Template bar{"light bar", [](engine::GameObject& o) {
                         auto& light = o.addComponent<PoliceLight>();
                         light.Blue = &o.world().create("blue", &o.transform()).addComponent<engine::MeshRenderer>();
                         light.Red = &o.world().create("red", &o.transform()).addComponent<engine::MeshRenderer>();
                       }};
  auto& light = *world.world().instantiate(bar, {}, engine::Quat(1, 0, 0, 0)).getComponent<PoliceLight>();
  world.runSeconds(0.95);
  EXPECT_TRUE(light.Blue->enabled() && light.Red->enabled()) << "the template's state until the first blink";

  // Each swap shows in the first frame at or after its due time.
  struct Swap {
    double at;
    bool red;
  };
  std::vector<Swap> swaps;
  // Both lamps were on at 0.95 s, so the first blink counts as a change.
  bool lastRed = true, lastBlue = true;
  while (engine::Time::now() < 1.65) {
    world.run(1);
    if (light.Red->enabled() != lastRed || light.Blue->enabled() != lastBlue) {
      EXPECT_NE(light.Red->enabled(), light.Blue->enabled()) << "one lamp at a time";
      swaps.push_back({engine::Time::now(), light.Red->enabled()});
    }
    lastRed = light.Red->enabled();
    lastBlue = light.Blue->enabled();
  }
  // Due times 1.0, 1.1 and so on up to 1.6 make seven; stopping at 1.65 keeps clear of the eighth
  // at 1.7.
  ASSERT_EQ(swaps.size(), 7u);
  for (size_t i = 0; i < swaps.size(); ++i) {
    double due = 1.0 + 0.1 * static_cast<double>(i);
    EXPECT_GE(swaps[i].at, due - 1e-6) << "swap " << i;
    EXPECT_LT(swaps[i].at, due + test::ScriptWorld::kFrame) << "swap " << i;
    EXPECT_EQ(swaps[i].red, i % 2 == 0) << "red first, then turn about";
  }
}

}  // namespace
