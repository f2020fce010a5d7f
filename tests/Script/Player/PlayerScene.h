#pragma once
// A play scene cut down to the player's car: static ground, the two sticks, a game controller with
// empty lists but its health bar (and the analytics log, which counts its game-overs), and a car
// built by hand from a rigid body, a box, four wheels on children, a turret with two muzzles, a
// target finder, a smoke emitter and a slip sound. Its sounds are steady tones of one level.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempDir.h"

class Car;
class MyJoystick;
namespace engine {
class Image;
class RigidBody;
}  // namespace engine

namespace playertest {

/// Runs a test's code inside the physics step, at its own place in the order of the scripts: the
/// scene's `before` hook runs just ahead of the car's step, `after` just behind it.
class StepHook : public engine::Behaviour {
 public:
  std::function<void()> call;
  void OnPhysicsStep() override {
    if (call) call();
  }
};

class PlayerScene {
 public:
  static constexpr float kDt = engine::GameTime::kPhysicsStep;
  static constexpr float kMass = 1000.0f;

  struct Options {
    bool smoke = true;      // the car carries a particle system
    float health = 100.0f;  // the template's starting health
    test::Sound sound = test::Sound::Silent;
  };
  explicit PlayerScene(Options options);
  PlayerScene() : PlayerScene(Options{}) {}
  ~PlayerScene();

  /// Exactly `n` physics steps (frames of 1/60 s hold at most one).
  void steps(int n);
  /// The move stick as the car polls it.
  void press(engine::Vec3 input);
  void release();
  /// Lifts the car clear of the ground with gravity off and the stick held at its centre (no turn,
  /// no brakes, no torque), so that a step shows the car's own rules alone.
  void hover();
  /// "gameEnd" lines in the analytics log: one per GameOver of the controller.
  int gameOvers() const;

  test::ScriptWorld scene;
  test::TempDir dataDir;
  MyJoystick* moveStick = nullptr;
  MyJoystick* shootStick = nullptr;
  StepHook* before = nullptr;
  StepHook* after = nullptr;
  Car* car = nullptr;
  engine::RigidBody* body = nullptr;

  engine::Image* healthBar = nullptr;

  engine::Template carTemplate;
  engine::Template bulletTemplate;
  engine::Template skidMarkTemplate;
  engine::Template explosionTemplate;
  int bulletsMade = 0;
  int skidMarksMade = 0;
  int explosionsMade = 0;
  engine::Vec3 explosionAt{0.0f};
  engine::Quat explosionTurn{1.0f, 0.0f, 0.0f, 0.0f};
  engine::MaterialPtr bodyMaterial;
  engine::MaterialPtr turretMaterial;
  engine::TexturePtr burnt;

 private:
  void buildCar(engine::GameObject& root, const Options& options);
};

}  // namespace playertest
