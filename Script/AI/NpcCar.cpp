/*
 * Drives a car along its route by moving the transform directly. Two repeating timers feed the
 * frame step: CheckObsticle sets Stop from a ray, and CheckWaypoint advances the route index and
 * sets wait at chosen points. OnFrame eases the pace toward 0 while either flag is set and toward
 * 1 otherwise, and turns toward the next point only when both are clear. Contacts cost Health or
 * cause a pause, and Death ends the movement.
 */
#include "Script/AI/NpcCar.h"

#include "Script/AI/Wreck.h"
#include "Script/Scene/Waypoint.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

namespace {
constexpr float kPointReached = 1.5f;
constexpr float kObstacleRay = 5.0f;
constexpr float kPaceEasing = 5.0f;
constexpr float kBumpWait = 2.0f;
constexpr float kExplosionHeight = 1.0f;
}  // namespace

void NpcCar::OnCreate() {
  Body = gameObject().getComponent<engine::RigidBody>();
  invokeEvery<&NpcCar::CheckObsticle>(0.5f, 0.5f);
  invokeEvery<&NpcCar::CheckWaypoint>(0.1f, 0.1f);
}

// A car that is switched back on starts without a pause, whatever wait held before.
void NpcCar::OnEnable() { wait = false; }

void NpcCar::Option(int wNumber, Waypoint* w) {
  waypoint = w;
  WaypointNumber = wNumber;
}

engine::Vec3 NpcCar::BodyPosition() const { return Body ? Body->position() : transform().position(); }

void NpcCar::OnFrame() {
  if (Death) return;
  float dt = engine::Time::delta();
  transform().setPosition(transform().position() +
                          transform().rotation() * engine::Vec3(0, 0, -Speed * stopSpeed * dt));
  float target = (Stop || wait) ? 0.0f : 1.0f;
  // Eases rather than switches the pace: with dt 0.02 each frame closes 10% of the gap, so a
  // halting car goes from 1 to 0.9, then 0.81.
  stopSpeed += (target - stopSpeed) * engine::Clamp01(dt * kPaceEasing);
  if (Stop || wait) return;
  engine::Transform* point = waypoint ? waypoint->Target(WaypointNumber) : nullptr;
  if (!point) return;
  engine::Vec3 c = BodyPosition();
  engine::Vec3 p = point->position();
  // Horizontally the direction runs from the point to the car, because the car moves along its
  // local -Z and so its +Z must face away from the goal.
  engine::Quat goal = engine::LookRotation({c.x - p.x, c.y, c.z - p.z});
  engine::Quat now = Body ? Body->rotation() : transform().rotation();
  engine::Quat turned = engine::Slerp(now, goal, dt * TurnSpeed);
  if (Body) {
    Body->setRotation(turned);
  } else {
    transform().setRotation(turned);
  }
}

void NpcCar::CheckWaypoint() {
  engine::Transform* point = waypoint ? waypoint->Target(WaypointNumber) : nullptr;
  // A null waypoint also gives a null point, so past this line waypoint can be used without
  // another check.
  if (!point || engine::Distance(BodyPosition(), point->position()) >= kPointReached) return;
  // Compared before the index moves on, so the wait belongs to the point just reached, not the
  // next one.
  for (int checkpoint : waypoint->WaitChackpoints) {
    if (checkpoint != WaypointNumber) continue;
    wait = true;
    invoke<&NpcCar::Wait>(waypoint->WaitTime);
  }
  WaypointNumber += 1;
  if (WaypointNumber >= static_cast<int>(waypoint->Targets.size())) WaypointNumber = 0;
}

void NpcCar::CheckObsticle() {
  if (!RayPosition) return;
  engine::RaycastHit hit;
  Stop = engine::Physics::Raycast(RayPosition->position(), transform().rotation() * engine::kForward, hit, kObstacleRay,
                                  ObsticleLayer);
}

void NpcCar::Wait() { wait = false; }

void NpcCar::OnContact(const engine::Contact& contact) {
  if (Death) return;
  if ((contact.otherTag == kTagBullet)) {
    Health -= 1;
    Wreck::ShowImpact(Impact, contact);
    if (Health <= 0) Die();
  }
  if ((contact.otherTag == kTagPlayer)) {
    wait = true;
    invoke<&NpcCar::Wait>(kBumpWait);
  }
}

void NpcCar::Die() {
  if (Death) return;
  Death = true;
  Wreck::MarkWrecked(gameObject());
  Wreck::Explode(Exp, gameObject(), kExplosionHeight);
  Wreck::Burn(gameObject().getComponent<engine::MeshRenderer>(), BurnTexture);
  Wreck::RemoveLater(gameObject());
}
