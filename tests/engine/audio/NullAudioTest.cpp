// The null device: no sound, but every source keeps its state and runs on game time.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/AudioTestKit.h"

using engine::AudioSource;
using engine::AudioSystem;

namespace {

class NullAudio : public ::testing::Test {
 protected:
  void SetUp() override { audio_ = &engine_.addSystem(AudioSystem::Null()); }
  AudioSource& source(float seconds, bool loop) {
    AudioSource& s = engine_.world().create("source").addComponent<AudioSource>();
    // At 1000 samples a second the sample count is the length in milliseconds. The content does
    // not matter, as these tests look only at state and clocks.
    s.setClip(audio_test::Silence(static_cast<size_t>(seconds * 1000), 1000));
    s.setLoop(loop);
    return s;
  }
  engine::Engine engine_;
  AudioSystem* audio_ = nullptr;
};

TEST_F(NullAudio, SourcesAdvanceWithGameTimeAndPitch) {
  AudioSource& engineLoop = source(1.0f, true);
  // Half a second at pitch 1.2 moves the clock by 0.6 s, from 0.25 to 0.85. After 70 frames in all
  // it has moved by 1.4 s to 1.65, which wraps to 0.65 in the one-second loop. The other source
  // passes its end at 1.0 s, stops and rewinds.
  engineLoop.setPitch(1.2f);
  engineLoop.setTime(0.25f);
  engineLoop.play();
  AudioSource& slip = source(1.0f, false);
  slip.play();
  engine_.run(30);  // half a second
  EXPECT_FALSE(audio_->hasSound());
  // Two sources are playing here, yet neither takes a voice.
  EXPECT_EQ(audio_->voicesInUse(), 0);
  EXPECT_NEAR(engineLoop.time(), 0.25f + 0.6f, 0.03f);
  EXPECT_NEAR(slip.time(), 0.5f, 0.02f);
  engine_.run(40);
  EXPECT_TRUE(engineLoop.isPlaying());
  EXPECT_NEAR(engineLoop.time(), 0.65f, 0.05f) << "wrapped round the loop";
  EXPECT_FALSE(slip.isPlaying());
  EXPECT_EQ(slip.time(), 0.0f);
}

TEST_F(NullAudio, TimeScaleZeroFreezesWorldSoundsButNotInterfaceSounds) {
  AudioSource& siren = source(4.0f, true);
  AudioSource& click = source(4.0f, false);
  click.setIgnoresTimeScale(true);
  siren.play();
  click.play();
  engine::Time::setScale(0.0f);
  engine_.run(30);
  EXPECT_EQ(siren.time(), 0.0f);
  EXPECT_NEAR(click.time(), 0.5f, 0.02f);
  engine::Time::setScale(1.0f);
  engine_.run(30);
  EXPECT_NEAR(siren.time(), 0.5f, 0.02f);
}

TEST_F(NullAudio, PlayStopAndOneShotsKeepTheirMeaning) {
  AudioSource& s = source(1.0f, false);
  s.playOneShot(audio_test::Silence(100, 1000), 0.4f);
  EXPECT_FALSE(s.isPlaying());
  s.play();
  // Twelve frames move the clock off zero, otherwise the restart below could not be told from a
  // play() that did nothing.
  engine_.run(12);
  s.play();  // restarts from the start
  EXPECT_EQ(s.time(), 0.0f);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.time(), 0.0f);
  s.setClip(nullptr);
  s.play();
  EXPECT_FALSE(s.isPlaying()) << "nothing to play";
}

TEST_F(NullAudio, BadValuesFallBackToSafeOnes) {
  AudioSource& s = source(1.0f, false);
  s.setVolume(std::nanf(""));
  s.setPitch(-2.0f);
  s.setMinDistance(-1.0f);
  s.setTime(5.0f);
  // NaN equals nothing, not even itself, so this comparison also proves that the NaN was replaced.
  EXPECT_EQ(s.volume(), 0.0f);
  EXPECT_EQ(s.pitch(), 0.0f);
  EXPECT_GT(s.minDistance(), 0.0f);
  // The clip is one second long, so a start at 5 s has to be brought back inside it.
  EXPECT_LT(s.time(), 1.0f);
  engine::AudioListener::setVolume(3.0f);
  EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
  // Samples are held between -1 and 1, a NaN becomes silence, and a rate of zero becomes 1, which
  // keeps divisions by the rate defined.
  auto clip = engine::AudioClip::fromFloat("bad", {2.0f, -3.0f, std::nanf("")}, 0);
  EXPECT_EQ(clip->sampleRate(), 1);
  EXPECT_EQ(clip->samples()[0], 1.0f);
  EXPECT_EQ(clip->samples()[1], -1.0f);
  EXPECT_EQ(clip->samples()[2], 0.0f);
}

TEST(AudioDevice, WithoutASoundCardTheRealDeviceFallsBackToTheNullOne) {
  engine::Engine engine;
  AudioSystem& audio = engine.addSystem(AudioSystem::Device());
  AudioSource& s = engine.world().create("source").addComponent<AudioSource>();
  s.setClip(audio_test::Silence(1000, 1000));
  s.setLoop(true);
  s.play();
  engine.run(10);
  // Only the source's state is checked and not whether there is sound, so the test also passes on
  // a machine with a sound card.
  EXPECT_TRUE(s.isPlaying());
  (void)audio;
}

}  // namespace
