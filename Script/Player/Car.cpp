/*
 * Runs the player's car from the physics step: stick input turns the body and sets wheel torque,
 * then turret, firing, steering help, brakes, speed cap, skid effects and engine sound follow.
 * OnCreate must run first, as it finds the sticks, the body and the audio source that the step
 * works with. Contact and trigger callbacks only lower Health and report it; the checks at the end
 * of the step turn that, or a fall, into a wreck through Die. Die sets death, which ends later
 * steps at their first line.
 */
#include "Script/Player/Car.h"

#include <algorithm>
#include <cmath>

#include "Script/Controller/MyJoystick.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/WeaponTarget.h"
#include "Script/Tags.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Contact.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/platform/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

using engine::Quat;
using engine::Vec3;

engine::Ref<engine::Transform> Car::skidTrailsDetachedParent;

namespace {
// Turns units per second into the km/h of m_Topspeed: 200 km/h is about 55.6 units per second.
constexpr float kKmhPerUnit = 3.6f;
constexpr float kFastBand = 22.0f;
constexpr float kSlowBand = 12.0f;
constexpr float kSteerHelpLimit = 10.0f;
constexpr float kTurretAimRate = 10.0f;
constexpr float kTurretRestRate = 2.0f;
constexpr float kShotVolume = 0.4f;
constexpr float kMaxRamDamage = 10.0f;
constexpr float kOwnSpeedShare = 0.25f;
constexpr float kKnockBack = 100000.0f;
constexpr float kArmourDrain = 0.5f;
constexpr float kArmourBelowSpeed = 5.0f;
constexpr float kFallHeight = -5.0f;
constexpr float kExplosionHeight = 3.8f;
constexpr float kWreckThrow = 1000000.0f;
constexpr float kEnginePitchSpeed = 50.0f;
constexpr float kSkidMarkLife = 10.0f;

// Gives null when the tag is not found or its object has no joystick; the step then treats that
// stick as at rest.
MyJoystick* FindStick(const char* tag) {
  engine::GameObject* o = engine::Objects::FindWithTag(tag);
  return o ? o->getComponent<MyJoystick>() : nullptr;
}
}  // namespace

// ---- Set-up ----------------------------------------------------------------------------------

void Car::OnCreate() {
  MoveStick = FindStick(kTagMoveStick);
  ShootStick = FindStick(kTagShootStick);
  m_Rigidbody = gameObject().getComponent<engine::RigidBody>();
  // The offset goes to the body the first wheel is attached to, so without that wheel the centre
  // of mass stays as it was.
  if (m_WheelColliders[0]) {
    if (engine::RigidBody* body = m_WheelColliders[0]->attachedRigidBody()) body->setCenterOfMass(m_CentreOfMassOffset);
  }
  if (engine::GameObject* controller = engine::Objects::FindWithTag(kTagGameController)) {
    gamePlay = controller->getComponent<GamePlay>();
  }
  SetUpEffects();
  // Health at this moment becomes the full mark ReportHealth divides by, so a different starting
  // value must be assigned before OnCreate.
  MaxHealth = Health;
  m_HighAccel = SetUpEngineAudioSource(highAccelClip);
}

void Car::SetUpEffects() {
  // Searching from the root finds an emitter anywhere in the car's hierarchy, not just below this
  // object.
  skidParticles = transform().root().gameObject().getComponentInChildren<engine::ParticleSystem>();
  if (!skidParticles) {
    engine::LogMessage(" no particle system found on car to generate smoke particles");
  } else {
    skidParticles->stop();
  }
  if (!skidTrailsDetachedParent)
    skidTrailsDetachedParent = &engine::Objects::Create("Skid Trails - Detached").transform();
}

engine::AudioSource* Car::SetUpEngineAudioSource(const std::shared_ptr<const engine::AudioClip>& clip) {
  auto& source = gameObject().addComponent<engine::AudioSource>();
  source.setClip(clip);
  // Silent until the first physics step, where AddAudio sets the pitch and raises the volume to 1.
  source.setVolume(0.0f);
  source.setLoop(true);
  source.setTime(engine::Random::Range(0.0f, clip ? clip->length() : 0.0f));
  source.play();
  source.setMinDistance(5.0f);
  source.setMaxDistance(500.0f);
  source.setDopplerLevel(0.0f);
  return &source;
}

// ---- Physics step ----------------------------------------------------------------------------

void Car::OnPhysicsStep() {
  // Most helpers below use m_Rigidbody without testing it, so this guard is their precondition.
  if (death || !m_Rigidbody) return;
  Vec3 stick = MoveStick ? MoveStick->inputVector : Vec3(0.0f);
  int move = MoveStick ? MoveStick->Move : 0;
  // A centred stick has no direction to look along, so the car keeps its heading.
  if (stick.x != 0.0f || stick.z != 0.0f) Turn({stick.x, 0.0f, stick.z});
  Drive(move);
  AimTurret();
  FireWhenHeld();
  SteerHelper();
  Brakes(move);
  // Pushes along the car's own down axis and grows with speed: 100 downforce at speed 20 gives
  // 2000.
  m_Rigidbody->addForce(-transform().up() * m_Downforce * m_Rigidbody->speed());
  // Comes after the steering help and the brakes because both rewrite the velocity.
  CapSpeed();
  WheelSpinTest();
  AddAudio();
  CurrentSpeed = m_Rigidbody->speed();
  // Health and height may both call Die in one step; its death flag makes the second call do
  // nothing.
  if (Health <= 0.0f) Die();
  if (transform().position().y < kFallHeight) Die();
}

// Covers a share of the remaining angle each step, larger at higher speed. With RotateFactor 5 the
// factor is 5 above 22, about 3.3 above 12 and 2.5 otherwise; at 2.5 and a 0.02 second step, that
// is 5% of the angle left.
void Car::Turn(Vec3 direction) {
  Quat target = engine::LookRotation(direction, engine::kUp);
  float v = m_Rigidbody->speed();
  float factor = v > kFastBand ? RotateFactor : v > kSlowBand ? RotateFactor / 1.5f : RotateFactor * 0.5f;
  m_Rigidbody->setRotation(engine::Slerp(m_Rigidbody->rotation(), target, factor * engine::Time::fixedDelta()));
}

void Car::Drive(int move) {
  for (auto& wheel : m_WheelColliders) {
    if (wheel) wheel->setMotorTorque(Speed * static_cast<float>(move));
  }
}

void Car::AimTurret() {
  if (!Weapon) return;
  float dt = engine::Time::fixedDelta();
  engine::Transform* target = WT ? WT->MainTarget.get() : nullptr;
  if (target) {
    Vec3 turret = Weapon->position();
    // Taking the turret's own height keeps the aim level, whatever the target's height.
    WeaponRotateDirection = {target->position().x, turret.y, target->position().z};
    Quat wanted = engine::LookRotation(WeaponRotateDirection - turret, engine::kUp);
    Weapon->setRotation(engine::Slerp(Weapon->rotation(), wanted, dt * kTurretAimRate));
  } else {
    // Without a target the turret eases back to its parent's heading, at a fifth of the aiming
    // rate.
    Weapon->setLocalRotation(engine::Slerp(Weapon->localRotation(), Quat(1, 0, 0, 0), dt * kTurretRestRate));
  }
}

void Car::FireWhenHeld() {
  bool held = (ShootStick && ShootStick->Move == 1) || engine::Input::getButton("Jump");
  if (!held) return;
  float now = static_cast<float>(engine::Time::now());
  // ShootTime is the earliest moment for the next shot: with a rate of 0.1, firing at 5.0 blocks
  // shots until after 5.1.
  if (now > ShootTime) {
    ShootTime = now + ShootTimeRate;
    Fire();
  }
}

void Car::Fire() {
  // Only the first two shoot points fire, both in the same call; an empty one is skipped without
  // stopping the other.
  for (size_t i = 0; i < 2 && i < ShootPoints.size(); ++i) {
    if (!Bullet || !ShootPoints[i]) continue;
    engine::Transform& muzzle = *ShootPoints[i];
    engine::GameObject& bullet = engine::Objects::Instantiate(*Bullet, muzzle.position(), muzzle.rotation());
    if (auto* body = bullet.getComponent<engine::RigidBody>()) body->setVelocity(muzzle.forward() * ShootSpeed);
  }
  if (SlipAudioSource && ShootSnd) SlipAudioSource->playOneShot(ShootSnd, kShotVolume);
}

// Turns the velocity by a share of the yaw gained since the last step, so the car slides less and
// follows its nose. With m_SteerHelper 0.5, a yaw going from 40 to 44 turns the velocity by 2.
void Car::SteerHelper() {
  float yaw = engine::Yaw(m_Rigidbody->rotation());
  // A large jump, such as yaw wrapping from one end of its range to the other, would throw the
  // velocity sideways, so it is ignored.
  if (std::abs(m_OldRotation - yaw) < kSteerHelpLimit) {
    Quat turn = engine::AngleAxis((yaw - m_OldRotation) * m_SteerHelper, engine::kUp);
    m_Rigidbody->setVelocity(turn * m_Rigidbody->velocity());
  }
  // Stored even after an ignored jump, so the next step compares with the current yaw.
  m_OldRotation = yaw;
}

// The counterpart of Drive: a held stick clears the brake torque, a released one applies it and
// also damps the velocity.
void Car::Brakes(int move) {
  float torque = move != 0 ? 0.0f : m_BrakeTorque;
  for (auto& wheel : m_WheelColliders) {
    if (wheel) wheel->setBrakeTorque(torque);
  }
  if (move != 0) return;
  float dt = engine::Time::fixedDelta();
  // BreakFactor is scaled by the step length, so it acts as a smoothing time counted in steps and
  // a larger value stops the car more gently. All three axes are damped, falling included.
  m_Rigidbody->setVelocity(
      engine::SmoothDamp(m_Rigidbody->velocity(), Vec3(0.0f), BreakVelocity, BreakFactor * dt, dt));
}

void Car::CapSpeed() {
  float speed = m_Rigidbody->speed();
  if (speed * kKmhPerUnit > m_Topspeed) {
    // Only the length is cut and the direction stays, so the cap does not steer the car.
    m_Rigidbody->setVelocity(engine::Normalized(m_Rigidbody->velocity()) * (m_Topspeed / kKmhPerUnit));
  }
}

void Car::WheelSpinTest() {
  float spin = m_Rigidbody->angularVelocity().y;
  if (spin > m_SlipLimit || spin < -m_SlipLimit) {
    EmitTyreSmoke();
    // The flag keeps the slip sound from restarting on each step of one skid.
    if (!PlayingAudio) PlayAudio();
  } else {
    if (PlayingAudio) StopAudio();
    EndSkidTrail();
  }
}

// ---- Damage and wreck ------------------------------------------------------------------------

void Car::ReportHealth() {
  // Health is not held at zero, so the fraction can be negative: a hit of 10 at 5 of 100 reports
  // -0.05.
  if (gamePlay) gamePlay->ModifyPlayerHealth(Health / MaxHealth);
}

void Car::OnContact(const engine::Contact& contact) {
  if (contact.otherTag != kTagEnemy) return;
  float a = engine::Length(contact.otherVelocity);
  float b = m_Rigidbody ? m_Rigidbody->speed() : 0.0f;
  // The enemy's speed counts in full and the car's own by a quarter: 6 and 12 cost 9, while 10 and
  // 20 would cost 15 and are capped at 10.
  Health -= std::min(a + kOwnSpeedShare * b, kMaxRamDamage);
  ReportHealth();
  Vec3 away = contact.other->transform().position() - transform().position();
  // Two objects at the same point give no direction to normalize, so the knock-back becomes zero.
  Vec3 d = engine::Length(away) < 0.00001f ? Vec3(0.0f) : engine::Normalized(away);
  if (m_Rigidbody) m_Rigidbody->addForceAtPosition(-kKnockBack * d, transform().position());
}

void Car::OnTriggerStay(const engine::TriggerStay& stay) {
  if (!stay.other->compareTag(kTagEnemyArmor)) return;
  // Drains 0.5 on each callback while the car is nearly still, so driving at 5 or faster avoids
  // it.
  if (m_Rigidbody && m_Rigidbody->speed() < kArmourBelowSpeed) {
    Health -= kArmourDrain;
    ReportHealth();
  }
}

void Car::Die() {
  if (death) return;
  // Set before anything else so that the game over, the explosion and the throw happen once.
  death = true;
  if (gamePlay) gamePlay->GameOver();
  if (Explode) {
    engine::Objects::Instantiate(*Explode, transform().position() + Vec3(0.0f, kExplosionHeight, 0.0f),
                                 transform().rotation());
  }
  if (m_Rigidbody) m_Rigidbody->addForce(engine::kUp * kWreckThrow);
  if (CarModel) CarModel->material().setMainTexture(BurnTexture);
  if (Weapon) {
    if (auto* turret = Weapon->gameObject().getComponent<engine::MeshRenderer>())
      turret->material().setMainTexture(BurnTexture);
  }
  for (auto& wheel : m_WheelColliders) {
    if (wheel) wheel->setEnabled(false);
  }
  // A car that fell is hidden only at the end, after the explosion has taken its position.
  if (transform().position().y < kFallHeight) gameObject().setActive(false);
}

// ---- Effects and sound -----------------------------------------------------------------------

void Car::AddAudio() {
  if (!m_HighAccel) return;
  float t = m_Rigidbody->speed() / kEnginePitchSpeed;
  // ULerp does not clamp, so min holds the pitch above speed 50. With the defaults, speed 25 gives
  // 3.5 and a final pitch of 0.875; from 50 on it is 6 and 1.5.
  float base = std::min(ULerp(lowPitchMin, lowPitchMax, t), lowPitchMax);
  m_HighAccel->setPitch(highPitchMultiplier * (base * pitchMultiplier));
  m_HighAccel->setDopplerLevel(useDoppler ? dopplerLevel : 0.0f);
  m_HighAccel->setVolume(1.0f);
}

void Car::EmitTyreSmoke() {
  // A car without a smoke emitter still lays its skid marks.
  if (skidParticles) {
    float radius = m_WheelColliders[0] ? m_WheelColliders[0]->radius() : 0.0f;
    // One wheel radius below the car's origin puts the smoke near the ground.
    skidParticles->transform().setPosition(transform().position() - transform().up() * radius);
    skidParticles->emit(1);
  }
  // The routine sets skidding and EndSkidTrail clears it, so one skid starts one pair of trails.
  if (!skidding) startRoutine(StartSkidTrail());
}

void Car::PlayAudio() {
  if (SlipAudioSource) SlipAudioSource->play();
  PlayingAudio = true;
}

void Car::StopAudio() {
  if (SlipAudioSource) SlipAudioSource->stop();
  PlayingAudio = false;
}

engine::Routine Car::StartSkidTrail() {
  // Set before the prefab test; otherwise a car without a prefab would start this routine again on
  // every slipping step.
  skidding = true;
  if (!SkidTrailPrefab) co_return;
  m_SkidTrailLeft = &engine::Objects::Instantiate(*SkidTrailPrefab, Vec3(0.0f), Quat(1, 0, 0, 0)).transform();
  m_SkidTrailRight = &engine::Objects::Instantiate(*SkidTrailPrefab, Vec3(0.0f), Quat(1, 0, 0, 0)).transform();
  while (!m_SkidTrailLeft) co_await engine::NextFrame{};
  for (size_t i = 0; i < 2; ++i) {
    engine::Ref<engine::Transform>& mark = i == 0 ? m_SkidTrailLeft : m_SkidTrailRight;
    if (!mark) continue;
    mark->setParent(&transform(), true);
    // The local position is copied as it is, so the mark lands on TrailPos[i] only if that is also
    // a direct child of this transform.
    if (TrailPos[i]) mark->setLocalPosition(TrailPos[i]->localPosition());
  }
}

// Called on every step without slip, so it returns at once unless a skid is open. Moving the marks
// to the detached parent leaves them on the ground while the car drives on, until their delayed
// destruction.
void Car::EndSkidTrail() {
  if (!skidding) return;
  skidding = false;
  for (engine::Ref<engine::Transform>* mark : {&m_SkidTrailLeft, &m_SkidTrailRight}) {
    if (!*mark) continue;
    (*mark)->setParent(skidTrailsDetachedParent.get(), true);
    engine::Objects::Destroy((*mark)->gameObject(), kSkidMarkLife);
  }
}
