// The audio layer mixed by OpenAL Soft's loopback device into memory: no sound card involved.
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "tests/engine/audio/AudioTestKit.h"

using namespace audio_test;
using engine::AudioListener;
using engine::AudioSource;
using engine::AudioSystem;
using engine::Vec3;

namespace {

constexpr int kRate = AudioSystem::kLoopbackRate;
constexpr float kFrame = 1.0f / 60.0f;

// Each test gets its own engine, with a loopback audio system and a listener in its world. Sound
// comes out only when frames() asks for it, so a test counts time in frames and not by a clock.
class Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    audio_ = &engine_.addSystem(AudioSystem::Loopback());
    ASSERT_TRUE(audio_->hasSound()) << "OpenAL Soft's loopback device could not be opened";
    engine_.world().create("listener").addComponent<AudioListener>();
  }

  AudioSource& source(Vec3 position = Vec3(0.0f)) {
    engine::GameObject& o = engine_.world().create("source");
    o.transform().setPosition(position);
    return o.addComponent<AudioSource>();
  }
  // play() comes last because a source without a clip has nothing to play and does not start.
  AudioSource& looping(engine::ClipPtr clip, Vec3 position = Vec3(0.0f)) {
    AudioSource& s = source(position);
    s.setClip(std::move(clip));
    s.setLoop(true);
    s.play();
    return s;
  }
  // One engine frame, then that frame's worth of sound, as the device would mix it.
  std::vector<float> frames(int count) {
    std::vector<float> left;
    // Two floats for each sample, left and right. The division is in whole numbers, so a rate that
    // is not a multiple of 60 would make the sound fall a little behind the engine's time with
    // each frame.
    std::vector<float> stereo(2 * static_cast<size_t>(kRate / 60));
    for (int i = 0; i < count; ++i) {
      engine_.frame(kFrame);
      audio_->render(stereo);
      auto part = Left(stereo);
      left.insert(left.end(), part.begin(), part.end());
    }
    return left;
  }

  engine::Engine engine_;
  AudioSystem* audio_ = nullptr;
};

TEST_F(Loopback, DoublingThePitchDoublesTheFrequency) {
  AudioSource& s = looping(Sine(441.0f, 44100, 44100));
  s.setPitch(1.0f);
  // Three frames are thrown away after each pitch change, so that the half second measured next
  // holds a single pitch. At 441 Hz that is about 220 cycles, enough for the narrow tolerances
  // below.
  frames(3);
  float normal = Frequency(frames(30), kRate);
  s.setPitch(2.0f);
  frames(3);
  float doubled = Frequency(frames(30), kRate);
  EXPECT_NEAR(normal, 441.0f, 2.0f);
  EXPECT_NEAR(doubled / normal, 2.0f, 0.01f);
}

TEST_F(Loopback, ListenerVolumeZeroSilencesEverythingAndHoldsAcrossSceneLoads) {
  engine_.registerScene(1, [](engine::World& w) { w.create("listener").addComponent<AudioListener>(); });
  looping(Sine(300.0f, 44100, 44100));
  EXPECT_GT(Rms(frames(10)), 0.05f);
  AudioListener::setVolume(0.0f);
  frames(2);  // the mixer's own gain ramp
  EXPECT_EQ(Rms(frames(10)), 0.0f);

  engine_.loadSceneNow(1);
  // A source started after the load shows that the silence comes from the kept volume and not from
  // a lack of sounds: the same source is heard once the volume is back at 1.
  looping(Sine(300.0f, 44100, 44100));
  frames(2);
  EXPECT_EQ(Rms(frames(10)), 0.0f) << "the volume belongs to the run, not to a scene";
  AudioListener::setVolume(1.0f);
  frames(2);
  EXPECT_GT(Rms(frames(10)), 0.05f);
}

TEST_F(Loopback, PositionalSourcesFadeWithDistanceAndFlatOnesDoNot) {
  struct Case {
    bool spatial;
    float near, far;  // expected rms ratio far / near lies between these
  };
  // A fade by inverse distance that stops at 10 units gives 1 / 10 = 0.1, inside the spatial
  // bounds. One that went on to 40 units would give 0.025 and fail the lower bound.
  for (Case c : {Case{true, 0.05f, 0.2f}, Case{false, 0.95f, 1.05f}}) {
    AudioSource& s = looping(Sine(300.0f, 44100, 44100), Vec3(0.0f, 0.0f, 1.0f));
    s.setSpatial(c.spatial);
    s.setMinDistance(1.0f);
    s.setMaxDistance(10.0f);
    frames(3);
    float atMin = Rms(frames(10));
    s.transform().setPosition(Vec3(0.0f, 0.0f, 40.0f));  // beyond the maximum distance
    frames(3);
    float beyondMax = Rms(frames(10));
    EXPECT_GT(beyondMax / atMin, c.near) << "spatial " << c.spatial;
    EXPECT_LT(beyondMax / atMin, c.far) << "spatial " << c.spatial;
    // Removed before the next case, or its measurements would hold both sources.
    engine::Objects::Destroy(s.gameObject());
  }
}

TEST_F(Loopback, AOneShotSoundsWithoutTouchingTheSourcesOwnClip) {
  auto own = Sine(300.0f, 44100, 44100);
  AudioSource& s = source();
  s.setClip(own);
  // 9600 samples at 48 kHz last 0.2 s, or 12 frames. The first 6 frames are measured while it
  // sounds, and 8 more bring the count to 14, past its end. The source's own clip has another
  // frequency, so hearing 700 Hz shows that the own clip stays silent.
  s.playOneShot(Sine(700.0f, 9600, 48000), 0.4f);
  EXPECT_FALSE(s.isPlaying());
  std::vector<float> heard = frames(6);
  EXPECT_GT(Rms(heard), 0.05f);
  EXPECT_NEAR(Frequency(heard, kRate), 700.0f, 5.0f);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(s.clip(), own);
  frames(8);
  EXPECT_EQ(Rms(frames(5)), 0.0f) << "the one-shot ended after its 0.2 s";
}

TEST_F(Loopback, ALoopPlaysOnWithoutAClickAtItsSeam) {
  // 0.05 s of 440 Hz at 44 kHz is 22 whole cycles; a quarter cycle more jumps from a crest to zero.
  struct Case {
    size_t samples;
    bool clicks;
  };
  for (Case c : {Case{2200, false}, Case{2225, true}}) {
    AudioSource& s = looping(Sine(440.0f, c.samples, 44000));
    frames(2);
    std::vector<float> heard = frames(30);  // 0.5 s: ten times round the loop
    // A clean 440 Hz sine of this amplitude moves by at most 2 pi f / rate times it per sample.
    float amplitude = *std::max_element(heard.begin(), heard.end());
    float cleanStep = amplitude * 2.0f * std::numbers::pi_v<float> * 440.0f / kRate;
    // Both outcomes are needed: the 2225-sample clip shows that the measurement does catch a
    // broken seam, which gives the clean result for 2200 samples its meaning.
    EXPECT_EQ(LargestStep(heard) > 1.5f * cleanStep, c.clicks) << c.samples << " samples";
    engine::Objects::Destroy(s.gameObject());
    frames(1);
  }
}

TEST_F(Loopback, PlaybackStartsAtTheSetPositionAndTheClockAdvances) {
  // Half a second of silence, then half a second of tone.
  std::vector<float> samples(48000, 0.0f);
  auto tone = Sine(500.0f, 24000, 48000);
  std::copy(tone->samples().begin(), tone->samples().end(), samples.begin() + 24000);
  auto clip = engine::AudioClip::fromFloat("late", samples, 48000);
  AudioSource& s = source();
  s.setClip(clip);
  s.play();
  EXPECT_EQ(Rms(frames(6)), 0.0f);
  s.stop();
  // stop() rewinds to zero, so the position is set after it. Six frames from 0.5 s bring the clock
  // to 0.6 s, and the 30 frames after that would reach 1.1 s, past the end of the one-second clip.
  s.setTime(0.5f);
  s.play();
  EXPECT_GT(Rms(frames(6)), 0.05f);
  EXPECT_NEAR(s.time(), 0.6f, 0.03f);
  frames(30);
  EXPECT_FALSE(s.isPlaying()) << "a clip that does not loop stops at its end";
  EXPECT_EQ(s.time(), 0.0f);
}

TEST_F(Loopback, WorldSoundsPauseAtTimeScaleZeroAndInterfaceSoundsPlayOn) {
  AudioSource& world = looping(Sine(300.0f, 44100, 44100));
  AudioSource& click = looping(Sine(900.0f, 44100, 44100));
  click.setIgnoresTimeScale(true);
  frames(3);
  engine::Time::setScale(0.0f);
  frames(2);
  // With the 300 Hz tone still in the mix the crossings would not give a clean 900 Hz, so the
  // frequency alone tells whether the world sound is paused.
  std::vector<float> paused = frames(20);
  EXPECT_NEAR(Frequency(paused, kRate), 900.0f, 5.0f) << "only the interface sound is heard";
  float worldTime = world.time();
  frames(10);
  EXPECT_EQ(world.time(), worldTime);
  engine::Time::setScale(1.0f);
  frames(3);
  EXPECT_GT(world.time(), worldTime);
  EXPECT_TRUE(world.isPlaying());
}

TEST_F(Loopback, AFullVoicePoolGivesUpOneShotsNotTheEngine) {
  AudioSource& car = looping(Sine(300.0f, 44100, 44100));
  AudioSource& gun = source();
  frames(3);
  float alone = Rms(frames(10));
  auto longShot = Silence(48000, 48000);
  // The shots are silent, so they fill the pool without changing the loudness, and they last a
  // second, so none ends during the 21 frames that follow. A voice for the siren can therefore
  // only come from a shot that is still running.
  for (int i = 0; i < 3 * AudioSystem::kVoiceLimit; ++i) gun.playOneShot(longShot);
  EXPECT_EQ(audio_->voicesInUse(), AudioSystem::kVoiceLimit);
  EXPECT_NEAR(Rms(frames(10)), alone, 0.01f * alone);
  // A source that starts while the pool is full takes over the oldest one-shot.
  AudioSource& siren = looping(Sine(600.0f, 44100, 44100));
  frames(1);
  EXPECT_TRUE(siren.isPlaying());
  // Two tones of equal level and different frequency add up to about 1.41 times the rms of one.
  // The limit of 1.2 is out of reach for the car alone.
  EXPECT_GT(Rms(frames(10)), 1.2f * alone);
  EXPECT_TRUE(car.isPlaying());
}

TEST_F(Loopback, AReopenedDeviceCarriesOnWhereTheSoundsWere) {
  AudioSource& s = looping(Sine(300.0f, 44100, 44100));
  frames(30);
  // About 0.5 s into a one-second loop. The ten frames after the reopening lead to about 0.67 s,
  // short of the wrap, while a sound begun again from zero would stand near 0.17 s and fail the
  // last check.
  float before = s.time();
  audio_->reopenDevice();
  std::vector<float> heard = frames(10);
  EXPECT_GT(Rms(heard), 0.05f);
  EXPECT_NEAR(Frequency(heard, kRate), 300.0f, 3.0f);
  EXPECT_GT(s.time(), before);
}

TEST_F(Loopback, DopplerRaisesAnApproachingSoundByItsLevel) {
  struct Case {
    float level;
    float ratio;  // heard / recorded frequency
  };
  // 34.33 units per second is a tenth of the speed of sound: 1 / (1 - 0.1).
  for (Case c : {Case{1.0f, 1.0f / 0.9f}, Case{0.0f, 1.0f}}) {
    AudioSource& s = looping(Sine(400.0f, 44100, 44100), Vec3(0.0f, 0.0f, 100.0f));
    s.setSpatial(true);
    s.setMaxDistance(1000.0f);
    s.setDopplerLevel(c.level);
    std::vector<float> heard;
    for (int i = 0; i < 40; ++i) {
      // Forty steps cover about 23 of the 100 units, so the source keeps approaching and never
      // passes the origin. At level 1 the 400 Hz tone should be heard near 444 Hz.
      s.transform().setPosition(s.transform().position() - Vec3(0.0f, 0.0f, 34.33f * kFrame));
      auto part = frames(1);
      // The first five frames are left out, so that only the steady approach is measured.
      if (i >= 5) heard.insert(heard.end(), part.begin(), part.end());
    }
    EXPECT_NEAR(Frequency(heard, kRate) / 400.0f, c.ratio, 0.01f) << "level " << c.level;
    engine::Objects::Destroy(s.gameObject());
  }
}

TEST_F(Loopback, AFrozenFrameTimeNeverTurnsMotionIntoNoise) {
  AudioSource& s = looping(Sine(400.0f, 44100, 44100), Vec3(0.0f, 0.0f, 5.0f));
  s.setSpatial(true);
  s.setIgnoresTimeScale(true);
  engine::Time::setScale(0.0f);
  // Dividing these 45 units by a frame time of zero would give an endless speed, and a Doppler
  // pitch made from it would be useless. The source ignores the time scale, so it goes on sounding
  // and can be measured.
  s.transform().setPosition(Vec3(0.0f, 0.0f, 50.0f));  // a jump within a frame of zero game time
  std::vector<float> heard = frames(20);
  engine::Time::setScale(1.0f);
  for (float v : heard) ASSERT_TRUE(std::isfinite(v));
  EXPECT_NEAR(Frequency(std::span(heard).subspan(1600), kRate), 400.0f, 3.0f);
}

}  // namespace
