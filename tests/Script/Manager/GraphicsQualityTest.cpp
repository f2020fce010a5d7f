// The drawing quality against the null renderer: the stored choice, and the automatic step down
// fed with frames of chosen lengths.
#include <gtest/gtest.h>

#include "Script/Manager/GraphicsQuality.h"
#include "Script/StoredKeys.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/ScriptWorld.h"

namespace {

constexpr float kLong = 1.0f / 30.0f;    // a frame of a game drawing at 30 per second
constexpr float kOnTime = 1.0f / 60.0f;  // the paced frame

class Quality : public ::testing::Test {
 protected:
  test::ScriptWorld world;
  GraphicsQuality& quality = world.engine().addSystem(std::make_unique<GraphicsQuality>());
  engine::RenderSystem& renderer = *engine::CurrentRenderSystem();

  // Frames of `length` for `seconds` of wall time.
  void frames(float length, float seconds) { world.engine().run(static_cast<int>(seconds / length + 0.5f), length); }
  bool low() const { return renderer.resolutionScale() == GraphicsQuality::kLowScale; }
};

TEST_F(Quality, TheStoredChoiceReadsAsHighUnlessItIsLow) {
  struct Case {
    bool stored;
    int value;
    int chosen;
  };
  for (Case c : {Case{false, 0, GraphicsQuality::kHigh}, Case{true, 0, GraphicsQuality::kHigh},
                 Case{true, 1, GraphicsQuality::kLow}, Case{true, 7, GraphicsQuality::kHigh},
                 Case{true, -1, GraphicsQuality::kHigh}}) {
    if (c.stored) engine::Prefs::SetInt(kKeyGraphics, c.value);
    EXPECT_EQ(GraphicsQuality::Chosen(), c.chosen) << c.value;
    frames(kOnTime, 0.1f);
    EXPECT_EQ(low(), c.chosen == GraphicsQuality::kLow) << c.value;
  }
}

TEST_F(Quality, LongFramesForSecondsStepDownAndTimeOnTimeTriesHighAgainWaitingLongerEachTime) {
  frames(kLong, 2.0f);
  EXPECT_FALSE(low()) << "two seconds of long frames are not enough";
  frames(kLong, 1.5f);
  EXPECT_TRUE(quality.steppedDown());
  EXPECT_TRUE(low());
  EXPECT_EQ(engine::Prefs::GetInt(kKeyGraphics), GraphicsQuality::kHigh) << "the step down is never stored";

  frames(kOnTime, 19.0f);
  EXPECT_TRUE(low());
  frames(kOnTime, 1.5f);
  EXPECT_FALSE(low()) << "twenty seconds on time try High again";

  // High runs long again: the next try waits twice as long.
  frames(kLong, 3.5f);
  EXPECT_TRUE(low());
  frames(kOnTime, 30.0f);
  EXPECT_TRUE(low());
  frames(kOnTime, 11.0f);
  EXPECT_FALSE(low());
}

TEST_F(Quality, AHitchNowAndThenDoesNotStepDownButMostlyLongFramesDo) {
  // One long frame in four, for a minute: the time on time outweighs the hitches.
  for (int i = 0; i < 900; ++i) {
    world.engine().run(1, kLong);
    world.engine().run(3, kOnTime);
  }
  EXPECT_FALSE(low());
  // Every other frame long: most of the time goes to long frames, a game at 40 per second.
  for (int i = 0; i < 300 && !low(); ++i) {
    world.engine().run(1, kLong);
    world.engine().run(1, kOnTime);
  }
  EXPECT_TRUE(low());
}

TEST_F(Quality, WithoutTheAutomaticStepOnlyTheStoredChoiceCounts) {
  frames(kLong, 4.0f);
  ASSERT_TRUE(low());
  quality.setAutomatic(false);
  frames(kLong, 10.0f);
  EXPECT_FALSE(low());
  GraphicsQuality::Choose(GraphicsQuality::kLow);
  frames(kOnTime, 0.1f);
  EXPECT_TRUE(low());
  EXPECT_EQ(engine::Prefs::GetInt(kKeyGraphics), GraphicsQuality::kLow);
}

}  // namespace
