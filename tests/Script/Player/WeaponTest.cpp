// The turret: volleys at the shooting rate, bullets that vanish, the level aim and the target finder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Script/Controller/MyJoystick.h"
#include "Script/Player/Bullet.h"
#include "Script/Player/Car.h"
#include "Script/Player/WeaponTarget.h"
#include "content/Layers.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Input.h"
#include "tests/Script/Player/PlayerScene.h"

using engine::GameObject;
using engine::Vec3;
using playertest::PlayerScene;

namespace {

// Game time of the steps that fired, and the bullets each made.
struct Volleys {
  // Takes over the scene's `after` hook, so a test that sets that hook itself would stop the
  // recording. The closure keeps the address of this object, which must neither move nor die while
  // the scene still steps.
  explicit Volleys(PlayerScene& s) {
    s.after->call = [this, &s] {
      // The difference since the last step is what this step fired. As `counted` starts at 0, the
      // recorder belongs in a scene that has not fired yet.
      int made = s.bulletsMade - counted;
      counted = s.bulletsMade;
      if (made > 0) fired.push_back({engine::Time::now(), made});
    };
  }
  struct Volley {
    double time;
    int bullets;
  };
  std::vector<Volley> fired;
  int counted = 0;
};

// With a step of 0.02 s a rate of 0.1 s is five steps, or six when rounding leaves the fifth just
// short; hence the bounds of 0.1 and 0.12. The 100 steps therefore hold between 17 and 20 volleys.
TEST(CarWeapon, HeldFireStickShootsTwoBulletsAtMostEveryShootTimeRate) {
  PlayerScene s;
  Volleys v(s);
  const double pressed = engine::Time::now();
  s.shootStick->Move = 1;
  s.steps(100);
  ASSERT_GE(v.fired.size(), 2u);
  // The hook reads the clock inside the first step, which is already one step past the moment of
  // pressing.
  EXPECT_NEAR(v.fired[0].time, pressed + PlayerScene::kDt, 1e-6) << "the first volley fires at once";
  for (size_t i = 0; i < v.fired.size(); ++i) {
    EXPECT_EQ(v.fired[i].bullets, 2);
    if (i > 0) {
      EXPECT_GE(v.fired[i].time - v.fired[i - 1].time, 0.1 - 1e-6);
      EXPECT_LE(v.fired[i].time - v.fired[i - 1].time, 0.12 + 1e-6) << "the next step past the rate fires";
    }
  }
  s.shootStick->Move = 0;
  const size_t held = v.fired.size();
  // One second is ten times the rate, so a stick that still counted as held would show up here.
  s.steps(50);
  EXPECT_EQ(v.fired.size(), held);
}

TEST(CarWeapon, ARateShorterThanAStepStillFiresOneVolleyPerStep) {
  PlayerScene s;
  Volleys v(s);
  s.car->ShootTimeRate = 0.001f;
  s.shootStick->Move = 1;
  // Firing once a frame would give one volley here, and catching up on missed shots would give
  // twenty volleys a step; one for each step rules out both.
  s.scene.engine().frame(0.1f);  // one frame of five physics steps
  ASSERT_EQ(v.fired.size(), 5u);
  for (const auto& volley : v.fired) EXPECT_EQ(volley.bullets, 2);
}

TEST(CarWeapon, JumpButtonFiresTooAndNothingFiresWhilePaused) {
  PlayerScene s;
  engine::Input::setKey(engine::Key::Space, true);
  s.steps(1);
  EXPECT_EQ(s.bulletsMade, 2);
  // The key must be up again before the pause, so that the stick alone accounts for the shots that
  // follow.
  engine::Input::reset();

  s.shootStick->Move = 1;
  engine::Time::setScale(0.0f);
  const int before = s.bulletsMade;
  // Runs frames instead of calling steps(), which waits for the physics step count to advance.
  s.scene.run(120);
  EXPECT_EQ(s.bulletsMade, before);
  engine::Time::setScale(1.0f);
  // Ten steps are 0.2 s, twice the rate, so at least one volley falls due once time runs again.
  s.steps(10);
  EXPECT_GT(s.bulletsMade, before);
}

// Root mean square of the mix: a sine with a peak of 0.25 gives about 0.177. The sum is kept in
// double so that many small squares are not lost to rounding, and an empty mix counts as silence
// instead of dividing by zero.
float Loudness(const std::vector<float>& mix) {
  double sum = 0.0;
  for (float v : mix) sum += static_cast<double>(v) * v;
  return mix.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
}

// Both sounds are tones of the same level: what the player hears of a volley is 0.4 of the
// engine's drone, so the shots never drown the car.
TEST(CarWeapon, AVolleySoundsAtFourTenthsOfTheEngine) {
  PlayerScene s({.sound = test::Sound::Mixed});
  ASSERT_TRUE(s.scene.hears()) << "OpenAL Soft's loopback device could not be opened";
  s.hover();
  // The result of a short listen is dropped before each measurement, so that the change just made
  // does not blur it.
  s.scene.listen(3);
  const float engineSound = Loudness(s.scene.listen(20));
  ASSERT_GT(engineSound, 0.05f);
  s.car->m_HighAccel->stop();
  s.scene.listen(3);
  // Exact silence shows that the engine was the only source in the first measurement, so the ratio
  // below compares one tone with another.
  ASSERT_EQ(Loudness(s.scene.listen(6)), 0.0f) << "the engine is quiet now";
  s.shootStick->Move = 1;
  s.steps(1);
  s.shootStick->Move = 0;
  s.scene.listen(3);
  const float shot = Loudness(s.scene.listen(20));
  EXPECT_NEAR(shot / engineSound, 0.4f, 0.03f);
}

TEST(CarWeapon, BulletsLeaveTheMuzzlesAtShootSpeedAndVanishAtTheirFirstContact) {
  PlayerScene s;
  s.scene.staticBox({0, 1.8f, 45}, {20, 4, 10});  // a wall ahead, thick enough for a 2-unit step
  std::vector<engine::Ref<GameObject>> shots;
  // Wraps the scene's own builder, copied into `inner` before it is replaced, so bullets are still
  // built and counted as before. Each Ref turns false when its bullet is removed, which the end of
  // the test relies on.
  s.bulletTemplate.build = [inner = s.bulletTemplate.build, &shots](GameObject& root) {
    inner(root);
    shots.emplace_back(root);
  };
  s.shootStick->Move = 1;
  // The comparison with the muzzles has to happen in the very step that fires, as a bullet covers
  // 2 units in each step. Letting go of the stick here keeps it to a single volley.
  s.after->call = [&] {
    s.shootStick->Move = 0;
    ASSERT_EQ(shots.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      engine::Transform& muzzle = *s.car->ShootPoints[i];
      EXPECT_LT(engine::Distance(shots[i]->transform().position(), muzzle.position()), 1e-4f);
      Vec3 v = shots[i]->getComponent<engine::RigidBody>()->velocity();
      EXPECT_NEAR(engine::Length(v), s.car->ShootSpeed, 1e-3f);
      EXPECT_GT(glm::dot(engine::Normalized(v), muzzle.forward()), 0.99999f) << "none of the car's own velocity";
    }
    s.after->call = nullptr;
  };
  // The car is moving, partly sideways, so any velocity passed on to the bullets would change both
  // their speed and their direction.
  s.car->m_Rigidbody->setVelocity({5, 0, 5});
  s.steps(1);
  s.steps(15);  // 0.3 s: 30 units flown, the wall is 38 away
  EXPECT_TRUE(shots[0] && shots[1]);
  // Another 20 units bring the flight to about 50, well past the wall's near face at z = 40.
  s.steps(10);
  EXPECT_FALSE(shots[0] || shots[1]) << "gone in the contact, long before their life time";
}

TEST(CarWeapon, ABulletThatTouchesNothingIsRemovedAfterItsLifeTime) {
  test::ScriptWorld w;
  engine::Template tpl{"Bullet", [](GameObject& root) {
                         root.addComponent<engine::RigidBody>().setUseGravity(false);
                         root.addComponent<engine::SphereCollider>().setRadius(0.1f);
                         root.addComponent<Bullet>().DestroyTime = 0.5f;
                       }};
  engine::Ref<GameObject> bullet(w.world().instantiate(tpl, {0, 10, 0}, engine::Quat(1, 0, 0, 0)));
  // The two checks, at 0.45 s and 0.55 s, bracket the life time of 0.5 s.
  w.runSeconds(0.45);
  EXPECT_TRUE(bullet);
  w.runSeconds(0.1);
  EXPECT_FALSE(bullet);
}

TEST(CarWeapon, TurretAimsLevelAtItsTargetAndReturnsToRestWithoutOne) {
  PlayerScene s;
  s.hover();  // a body that keeps still, so only the turret turns
  GameObject& enemy = s.scene.world().create("Police car");
  // The turret hovers at {0, 20.8, 0}, so the target lies {20, 14.2, 20} away; with the height
  // dropped, that is 45 degrees from straight ahead.
  enemy.transform().setPosition({20, 35, 20});  // up and to the right
  s.car->WT->MainTarget = &enemy.transform();
  engine::Transform& turret = *s.car->Weapon;
  // Each step swings the turret a tenth of a second's share (10 x 0.02) of its way to the target.
  auto offTarget = [&] {
    Vec3 level = enemy.transform().position() - turret.position();
    level.y = 0.0f;
    return glm::degrees(std::acos(std::clamp(glm::dot(turret.forward(), engine::Normalized(level)), -1.0f, 1.0f)));
  };
  const float before = offTarget();
  ASSERT_NEAR(before, 45.0f, 0.01f);
  s.steps(1);
  // A fifth of the angle goes in one step: 45 degrees become 36.
  EXPECT_NEAR(offTarget(), before * (1 - 10 * PlayerScene::kDt), 0.01f);
  Vec3 aim, toTarget;  // as the car's step leaves them
  s.after->call = [&] {
    aim = turret.forward();
    toTarget = enemy.transform().position() - turret.position();
    toTarget.y = 0.0f;
    EXPECT_EQ(s.car->WeaponRotateDirection.y, turret.position().y);
  };
  // Sixty steps in all leave 0.8 to the 60th power of the angle, less than a thousandth of a
  // degree, far inside the tolerance below.
  s.steps(59);
  s.after->call = nullptr;
  EXPECT_NEAR(aim.y, 0.0f, 1e-5f) << "the turret never pitches";
  EXPECT_GT(glm::dot(aim, engine::Normalized(toTarget)), 0.99999f);

  s.car->WT->MainTarget = nullptr;
  // Measured in the body's frame, where rest is no rotation at all, so the angle of the local
  // rotation is the distance still to go.
  const float aimed = glm::degrees(glm::angle(turret.localRotation()));
  ASSERT_GT(aimed, 30.0f);
  s.steps(1);
  // The way back is slower, 4 percent a step: 45 degrees become 43.2. After 250 more steps about
  // 0.002 degrees remain.
  EXPECT_NEAR(glm::degrees(glm::angle(turret.localRotation())), aimed * (1 - 2 * PlayerScene::kDt), 0.01f);
  s.steps(250);
  EXPECT_LT(glm::degrees(glm::angle(turret.localRotation())), 0.1f) << "back at rest";
}

// The target finder alone: a volume at the origin and enemy bodies that float where they are put.
struct Finder {
  Finder() {
    GameObject& o = w.world().create("Target finder");
    o.setLayer(content::kTriggerLayer);
    auto& volume = o.addComponent<engine::SphereCollider>();
    volume.setRadius(20.0f);
    volume.setTrigger(true);
    finder = &o.addComponent<WeaponTarget>();
  }
  // The tag serves as the object's name too. Passing another tag makes a body that is alike in
  // every other respect, which isolates the tag as the reason for ignoring it.
  GameObject& enemy(Vec3 at, const char* tag = "Enemy") {
    GameObject& o = w.world().create(tag);
    o.setTag(tag);
    o.setLayer(content::kOpponentLayer);
    o.transform().setPosition(at);
    o.addComponent<engine::RigidBody>().setUseGravity(false);
    o.addComponent<engine::BoxCollider>();
    return o;
  }
  engine::Transform* target() const { return finder->MainTarget.get(); }
  test::ScriptWorld w;
  WeaponTarget* finder = nullptr;
};

TEST(WeaponTarget, KeepsTheFirstOfEquallyNearEnemiesAndTakesOnlyAStrictlyNearerOne) {
  Finder f;
  f.enemy({0, 0, 5}, "Untagged");
  GameObject& first = f.enemy({10, 0, 0});
  f.w.run(3);
  ASSERT_EQ(f.target(), &first.transform()) << "the untagged car nearer by is no target";
  GameObject& second = f.enemy({-10, 0, 0});
  // Thirty frames give a tie plenty of chances to swap the target; after that, being 0.1 nearer is
  // enough.
  f.w.run(30);
  EXPECT_EQ(f.target(), &first.transform()) << "equal distance keeps the current target";
  second.transform().setPosition({-9.9f, 0, 0});
  f.w.run(3);
  EXPECT_EQ(f.target(), &second.transform());
}

TEST(WeaponTarget, EveryCheckFromTwoSecondsOnDropsATargetFartherThanForty) {
  Finder f;
  GameObject& enemy = f.enemy({10, 0, 0});
  f.w.run(3);
  ASSERT_EQ(f.target(), &enemy.transform());
  enemy.transform().setPosition({50, 0, 0});  // out of the volume: only the check lets go
  // Three frames and 1.9 s come to 1.95 s, just short of the first check; the next 0.2 s carry the
  // clock past it.
  f.w.runSeconds(1.9);
  EXPECT_EQ(f.target(), &enemy.transform()) << "no check before 2 s";
  f.w.runSeconds(0.2);
  EXPECT_EQ(f.target(), nullptr);

  // Coming back into the volume makes the enemy a target again, so the limit itself can be tried.
  // The finder sits at the origin, so the coordinate is the distance.
  enemy.transform().setPosition({10, 0, 0});
  f.w.run(3);
  enemy.transform().setPosition({0, 0, 40});  // exactly 40 stays
  f.w.runSeconds(2.0);
  EXPECT_EQ(f.target(), &enemy.transform());
  enemy.transform().setPosition({0, 0, 40.01f});
  f.w.runSeconds(1.0);
  EXPECT_EQ(f.target(), nullptr);
}

TEST(WeaponTarget, ARemovedTargetCountsAsNone) {
  Finder f;
  GameObject& gone = f.enemy({5, 0, 0});
  f.w.run(3);
  ASSERT_EQ(f.target(), &gone.transform());
  f.w.world().destroy(gone);
  // Farther away than the removed one was: at 15 it would lose to a target still remembered at 5.
  GameObject& next = f.enemy({15, 0, 0});
  f.w.run(3);
  EXPECT_EQ(f.target(), &next.transform());
}

}  // namespace
