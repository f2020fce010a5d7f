/*
 * Declares the car's settings, its references to other objects and its running state, nearly all
 * public so that other code can fill them in. OnCreate looks up the sticks, body, game-play object
 * and smoke emitter itself, while the wheels, weapon, shoot points and templates have to be
 * assigned from outside. The physics step then reads the settings and updates the state.
 */
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace engine {
class AudioClip;
class AudioSource;
class MeshRenderer;
class ParticleSystem;
class RigidBody;
class Texture;
class WheelCollider;
}  // namespace engine
class GamePlay;
class MyJoystick;
class WeaponTarget;

// The player's car: turns its body toward the move stick, drives with full torque while the stick is
// held and brakes when it is released; aims and fires the turret; takes ram and armour damage; burns
// out; gives engine, slip, smoke and skid-mark feedback.
class Car : public engine::Behaviour {
 public:
  engine::Ref<engine::Transform> Weapon;
  engine::Ref<WeaponTarget> WT;
  // Without a template no bullet appears, but the shot sound still plays.
  const engine::Template* Bullet = nullptr;
  // Fire uses the first two entries and ignores the rest.
  std::vector<engine::Ref<engine::Transform>> ShootPoints;
  float Health = 100.0f;
  float ShootTimeRate = 0.1f;
  float ShootSpeed = 100.0f;
  // The motor torque given to each wheel at full stick, not a velocity.
  float Speed = 0.0f;
  std::array<engine::Ref<engine::WheelCollider>, 4> m_WheelColliders;
  engine::Vec3 m_CentreOfMassOffset{0.0f};
  float m_Downforce = 100.0f;
  // In km/h, unlike the speeds the body reports.
  float m_Topspeed = 200.0f;
  float m_BrakeTorque = 0.0f;
  // Damping time in physics steps: 10 with a 0.02 second step smooths over 0.2 seconds.
  float BreakFactor = 0.0f;
  // Spin around the vertical axis beyond this, either way, counts as a skid; at 0 the slightest
  // spin does.
  float m_SlipLimit = 0.0f;
  float RotateFactor = 5.0f;
  std::array<engine::Ref<engine::Transform>, 2> TrailPos;
  const engine::Template* Explode = nullptr;
  engine::Ref<engine::MeshRenderer> CarModel;
  std::shared_ptr<engine::Texture> BurnTexture;
  // Share of each step's yaw change passed on to the velocity: 0 turns the help off, 1 follows the
  // nose fully.
  float m_SteerHelper = 0.0f;
  engine::Ref<MyJoystick> MoveStick;
  engine::Ref<MyJoystick> ShootStick;
  engine::Ref<engine::RigidBody> m_Rigidbody;
  float m_OldRotation = 0.0f;
  // Kept between steps because the brake damping carries its rate of change along.
  engine::Vec3 BreakVelocity{0.0f};
  engine::Vec3 WeaponRotateDirection{0.0f};
  float ShootTime = 0.0f;
  float MaxHealth = 0.0f;
  engine::Ref<engine::Transform> m_SkidTrailLeft;
  engine::Ref<engine::Transform> m_SkidTrailRight;
  bool skidding = false;
  const engine::Template* SkidTrailPrefab = nullptr;
  engine::Ref<engine::ParticleSystem> skidParticles;
  // Shared by all cars, and created by the first one that finds it empty.
  static engine::Ref<engine::Transform> skidTrailsDetachedParent;
  std::shared_ptr<const engine::AudioClip> highAccelClip;
  std::shared_ptr<const engine::AudioClip> ShootSnd;
  engine::Ref<engine::AudioSource> m_HighAccel;
  float highPitchMultiplier = 0.25f;
  float dopplerLevel = 1.0f;
  bool useDoppler = true;
  float pitchMultiplier = 1.0f;
  float lowPitchMin = 1.0f;
  float lowPitchMax = 6.0f;
  engine::Ref<engine::AudioSource> SlipAudioSource;
  bool PlayingAudio = false;
  // Speed at the end of the last step, in units per second and after the cap.
  float CurrentSpeed = 0.0f;
  engine::Ref<GamePlay> gamePlay;
  bool death = false;

  // Returns the speed limit, not how fast the car is going; CurrentSpeed holds that.
  float CarSpeed() const { return m_Topspeed; }
  // Returns the health left, which falls as the car takes damage.
  float CarPower() const { return Health; }
  // Unclamped: a value above 1 goes past `to`, so AddAudio limits the result itself.
  static float ULerp(float from, float to, float value) { return (1.0f - value) * from + value * to; }

  void OnCreate() override;
  void OnPhysicsStep() override;
  void OnContact(const engine::Contact& contact) override;
  void OnTriggerStay(const engine::TriggerStay& stay) override;

  void Fire();
  void Die();
  engine::AudioSource* SetUpEngineAudioSource(const std::shared_ptr<const engine::AudioClip>& clip);
  void AddAudio();
  void EmitTyreSmoke();
  void PlayAudio();
  void StopAudio();
  engine::Routine StartSkidTrail();
  void EndSkidTrail();

 private:
  void SetUpEffects();
  void Turn(engine::Vec3 direction);
  void Drive(int move);
  void AimTurret();
  void FireWhenHeld();
  void SteerHelper();
  void Brakes(int move);
  void CapSpeed();
  void WheelSpinTest();
  void ReportHealth();
};
