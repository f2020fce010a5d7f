// The engine sound, and the smoke, slip sound and skid marks of a spin.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Script/Player/Car.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/ParticleSystem.h"
#include "tests/Script/Player/PlayerScene.h"

using engine::GameObject;
using engine::Vec3;
using playertest::PlayerScene;

namespace {

// The pitch is 0.25 plus 0.025 per unit of speed: 20 gives 0.75 and 50 reaches the limit of 1.5.
// At 80 it stays there.
TEST(CarEffects, EnginePitchRisesWithSpeedToItsLimitAndDopplerFollowsTheSwitch) {
  struct Case {
    float speed, pitch;
  };
  for (bool doppler : {true, false}) {
    for (Case c : {Case{0, 0.25f}, Case{20, 0.75f}, Case{50, 1.5f}, Case{80, 1.5f}}) {
      PlayerScene s;
      s.hover();
      s.car->useDoppler = doppler;
      s.car->dopplerLevel = 0.7f;
      // Written before the physics step, so the pitch is worked out from exactly this speed.
      s.before->call = [&] { s.body->setVelocity({0, 0, c.speed}); };
      s.steps(1);
      EXPECT_NEAR(s.car->m_HighAccel->pitch(), c.pitch, 1e-5f) << "speed " << c.speed;
      EXPECT_EQ(s.car->m_HighAccel->dopplerLevel(), doppler ? 0.7f : 0.0f);
    }
  }
}

TEST(CarEffects, EngineSourceLoopsFromSetUpAndSoundsFromTheFirstStep) {
  PlayerScene s;
  // The test runs no step of its own, so it sees the source as the scene's set-up left it.
  const engine::AudioSource& engineSound = *s.car->m_HighAccel;
  EXPECT_EQ(engineSound.clip(), s.car->highAccelClip);
  EXPECT_TRUE(engineSound.loop());
  EXPECT_TRUE(engineSound.isPlaying());
  EXPECT_EQ(engineSound.minDistance(), 5.0f);
  EXPECT_EQ(engineSound.maxDistance(), 500.0f);
  EXPECT_EQ(engineSound.volume(), 1.0f) << "from the first step on";
}

// Each car starts its engine loop at its own random point of the clip, so several cars never
// drone in step; the start comes from the game's generator, so a seed replays it.
TEST(CarEffects, EachEngineStartsAtItsOwnRandomPointOfTheLoop) {
  auto starts = [](uint64_t seed) {
    PlayerScene s;
    // The scene's own car already exists here; reseeding after it gives the six new cars the same
    // draws on every run.
    s.scene.engine().random().reseed(seed);
    std::vector<float> at;
    for (int i = 0; i < 6; ++i) {
      GameObject& car = s.scene.world().instantiate(s.carTemplate, {10.0f * static_cast<float>(i + 1), 1, 0},
                                                    engine::Quat(1, 0, 0, 0));
      // Read right after creation, before any step can move the playback on.
      at.push_back(car.getComponent<Car>()->m_HighAccel->time());
    }
    return at;
  };
  const std::vector<float> at = starts(7);
  for (float t : at) {
    EXPECT_GE(t, 0.0f);
    EXPECT_LE(t, 1.0f) << "within the one-second loop";
  }
  // A set drops duplicates, so equal sizes mean that no two cars share a start.
  EXPECT_EQ(std::set<float>(at.begin(), at.end()).size(), at.size()) << "every car at its own point";
  EXPECT_EQ(starts(7), at) << "the same seed, the same starts";
}

// The body spins at `spin` radians per second in the steps where `spinning` says so.
struct Spin {
  // Takes over the scene's before and after hooks. They and the template's callback hold this
  // object's address, so it must stay in place and alive while the scene steps. A test that
  // assigns its own before hook switches the spinning off.
  explicit Spin(PlayerScene& s) : scene(s) {
    s.hover();
    s.before->call = [this] { scene.body->setAngularVelocity({0, spinning ? rate : 0.0f, 0}); };
    s.after->call = [this] {
      // Counts only the change from silent to playing. A sound that lasts thirty steps is one
      // start.
      starts += scene.car->PlayingAudio && !playing;
      playing = scene.car->PlayingAudio;
    };
    // Runs for every mark made from the template, whichever car or scene makes it.
    s.skidMarkTemplate.build = [this](GameObject& mark) { marks.emplace_back(mark.transform()); };
  }
  PlayerScene& scene;
  // Changed between steps; while false, the hook holds the turn rate at zero instead of letting
  // the spin fade out.
  bool spinning = false;
  float rate = 3.0f;
  bool playing = false;
  int starts = 0;
  // In order of creation, so the first spin owns indices 0 and 1 and the next one 2 and 3. A
  // reference turns false once its mark is destroyed.
  std::vector<engine::Ref<engine::Transform>> marks;
};

// Needs a car with smoke, since skidParticles is null on one without.
int Puffs(PlayerScene& s) { return s.car->skidParticles->particleCount(); }

// Smoke is made anew on each step of the spin, while the sound and the pair of marks are made once
// at its start.
TEST(CarEffects, ThirtyStepsOfSpinMakeThirtyPuffsOneSlipSoundAndOneSkidPairRemovedTenSecondsLater) {
  PlayerScene s;
  Spin spin(s);
  spin.spinning = true;
  s.steps(30);
  spin.spinning = false;
  EXPECT_EQ(Puffs(s), 30);
  const Vec3 underCar = s.car->transform().position() - s.car->transform().up() * 0.5f;  // one wheel radius
  EXPECT_LT(engine::Distance(s.car->skidParticles->transform().position(), underCar), 1e-3f);
  EXPECT_EQ(spin.starts, 1);
  EXPECT_TRUE(s.car->SlipAudioSource->isPlaying());
  ASSERT_EQ(spin.marks.size(), 2u);
  EXPECT_TRUE(s.car->skidding);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(spin.marks[i]->parent(), &s.car->transform()) << "the marks ride with the car";
    EXPECT_EQ(spin.marks[i]->localPosition(), s.car->TrailPos[i]->localPosition());
  }

  // A single step without spin ends everything: the sound stops and the marks move from the car to
  // the holder.
  s.steps(1);
  EXPECT_FALSE(s.car->PlayingAudio);
  EXPECT_FALSE(s.car->SlipAudioSource->isPlaying());
  EXPECT_FALSE(s.car->skidding);
  engine::Transform* holder = Car::skidTrailsDetachedParent.get();
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->gameObject().name(), "Skid Trails - Detached");
  for (auto& mark : spin.marks) EXPECT_EQ(mark->parent(), holder);
  EXPECT_EQ(Puffs(s), 30);

  // The two runs lie on either side of ten seconds after the marks were detached: 9.9 still has
  // them, 10.1 does not.
  s.scene.runSeconds(9.9);
  EXPECT_TRUE(spin.marks[0] && spin.marks[1]);
  s.scene.runSeconds(0.2);
  EXPECT_FALSE(spin.marks[0] || spin.marks[1]);
  EXPECT_EQ(spin.starts, 1);
}

TEST(CarEffects, ASpinOfExactlyTheSlipLimitIsNoSpin) {
  PlayerScene s;
  Spin spin(s);
  spin.rate = s.car->m_SlipLimit;
  spin.spinning = true;
  s.steps(10);
  EXPECT_EQ(Puffs(s), 0);
  EXPECT_TRUE(spin.marks.empty());
  // The limit compares the size of the rate, so a turn the other way counts as soon as it is 0.01
  // beyond.
  spin.rate = -s.car->m_SlipLimit - 0.01f;
  s.steps(1);
  EXPECT_EQ(Puffs(s), 1) << "either way round";
}

// One step of rest is enough to close a spin, so what follows is a new one with its own sound and
// marks.
TEST(CarEffects, EverySpinMakesItsOwnPairAndEveryFinishedPairGoesToTheOneHolder) {
  PlayerScene s;
  Spin spin(s);
  spin.spinning = true;
  s.steps(5);
  spin.spinning = false;
  s.steps(1);  // a break of a single step
  spin.spinning = true;
  s.steps(5);
  spin.spinning = false;
  s.steps(1);
  ASSERT_EQ(spin.marks.size(), 4u);
  EXPECT_EQ(spin.starts, 2);
  engine::Transform* holder = Car::skidTrailsDetachedParent.get();
  for (auto& mark : spin.marks) EXPECT_EQ(mark->parent(), holder);
}

// Counts the object itself and all its descendants; one without children gives 1.
size_t ObjectsIn(const engine::Transform& t) {
  size_t n = 1;
  for (size_t i = 0; i < t.childCount(); ++i) n += ObjectsIn(t.child(i));
  return n;
}

// Every car of a scene hands its finished marks to the one holder; the next scene gets its own.
TEST(CarEffects, TheCarsOfASceneShareOneHolderAndTheNextSceneMakesANewOne) {
  PlayerScene s;
  Spin spin(s);
  // A copy that keeps pointing at the first holder, while the static member is later set to the
  // new scene's.
  engine::Ref<engine::Transform> holder = Car::skidTrailsDetachedParent;
  ASSERT_TRUE(holder);
  const size_t before = s.scene.world().objectCount();
  GameObject& second = s.scene.world().instantiate(s.carTemplate, {20, 1, 0}, engine::Quat(1, 0, 0, 0));
  // The world may grow only by the second car's own tree. Another holder would make the difference
  // one larger.
  EXPECT_EQ(s.scene.world().objectCount() - before, ObjectsIn(second.transform())) << "no second holder";
  spin.spinning = true;
  s.steps(3);
  spin.spinning = false;
  s.steps(1);
  ASSERT_EQ(spin.marks.size(), 2u);
  for (auto& mark : spin.marks) EXPECT_EQ(mark->parent(), holder.get()) << "the holder made by the first car";

  s.scene.engine().registerScene(5, [&s](engine::World& w) {
    w.instantiate(s.carTemplate, {0, 20, 0}, engine::Quat(1, 0, 0, 0));
  });
  // The old scene's objects go away here, including the first car, so the new car has to be looked
  // up in the world.
  s.scene.engine().loadSceneNow(5);
  EXPECT_FALSE(holder) << "the holder went with its scene";
  engine::Ref<engine::Transform> renewed = Car::skidTrailsDetachedParent;
  ASSERT_TRUE(renewed) << "the new scene's first car made one";
  EXPECT_EQ(renewed->gameObject().name(), "Skid Trails - Detached");
  Car* car = s.scene.world().findComponent<Car>();
  ASSERT_NE(car, nullptr);
  for (int frame = 0; frame < 6; ++frame) {
    // The spin is set by hand in each frame here, on the new scene's car rather than the one
    // Spin's hook turns.
    car->m_Rigidbody->setAngularVelocity({0, 3, 0});
    s.scene.run(1);
  }
  car->m_Rigidbody->setAngularVelocity({0, 0, 0});
  s.scene.run(3);
  ASSERT_EQ(spin.marks.size(), 4u);
  // The list still holds the old scene's pair at 0 and 1; the new marks follow at 2 and 3.
  for (size_t i = 2; i < 4; ++i) EXPECT_EQ(spin.marks[i]->parent(), renewed.get());
}

TEST(CarEffects, ACarWithoutParticlesWarnsOnceAndStillRunsItsStep) {
  // Capturing has to begin before the scene is built, because the warning is written during its
  // set-up.
  testing::internal::CaptureStderr();
  PlayerScene s({.smoke = false});
  const std::string log = testing::internal::GetCapturedStderr();
  const std::string warning = " no particle system found on car to generate smoke particles\n";
  const size_t at = log.find(warning);
  ASSERT_NE(at, std::string::npos) << log;
  // Searching from one character past the first match finds only a further warning.
  EXPECT_EQ(log.find(warning, at + 1), std::string::npos) << "once";
  EXPECT_EQ(s.car->skidParticles.get(), nullptr);
  Spin spin(s);
  spin.spinning = true;
  s.steps(5);
  EXPECT_EQ(spin.marks.size(), 2u) << "skid marks without smoke";
  EXPECT_EQ(spin.starts, 1);
  spin.spinning = false;
  // Replaces Spin's hook, so this step sets a forward speed and no turn rate.
  s.before->call = [&] { s.body->setVelocity({0, 0, 20}); };
  s.steps(1);
  EXPECT_FLOAT_EQ(s.car->CurrentSpeed, 20.0f);
  // 0.25 + 20 * 0.025 = 0.75: the engine sound works as it does on a car with smoke.
  EXPECT_NEAR(s.car->m_HighAccel->pitch(), 0.75f, 1e-5f);
}

}  // namespace
