/*
 * Holds a body's settings, velocities and pending forces in its own fields and mirrors them into
 * the Bullet object while `body_` is set. Enabling registers the component with the physics world
 * and disabling withdraws it, so the setters must work in both states. Some changes reach Bullet
 * at once, some rebuild the body through the world, and others wait for the next step to pick them
 * up.
 */
#include "engine/physics/RigidBody.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/Body.h"

namespace engine {

using detail::FromBt;
using detail::ToBt;

namespace {
void Refresh(RigidBody& body) {
  if (PhysicsWorld* w = PhysicsWorld::find()) w->refresh(body);
}
}  // namespace

RigidBody::RigidBody() = default;
RigidBody::~RigidBody() = default;

void RigidBody::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::find()) w->add(*this);
}

void RigidBody::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::find()) w->remove(*this);
}

void RigidBody::wake() const {
  // Bullet does not move a sleeping body, so a velocity given to one would have no effect until
  // something woke it.
  if (body_) body_->object->activate(true);
}

void RigidBody::setMass(float mass) {
  // The mass must stay above zero because impulses divide by it; zero, negative, infinite and NaN
  // values all become 1.
  mass_ = std::isfinite(mass) && mass > 0.0f ? mass : 1.0f;
  if (body_) Refresh(*this);
}

Vec3 RigidBody::velocity() const { return body_ ? FromBt(body_->object->getLinearVelocity()) : velocity_; }

void RigidBody::setVelocity(Vec3 velocity) {
  // Kept even while registered, though the live value is then Bullet's; the world copies that back
  // here on removal, so motion survives switching off and on.
  velocity_ = velocity;
  if (!body_) return;
  body_->object->setLinearVelocity(ToBt(velocity));
  wake();
}

Vec3 RigidBody::angularVelocity() const {
  return body_ ? FromBt(body_->object->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 velocity) {
  angularVelocity_ = velocity;
  if (!body_) return;
  body_->object->setAngularVelocity(ToBt(velocity));
  wake();
}

float RigidBody::speed() const { return Length(velocity()); }

Vec3 RigidBody::pointVelocity(Vec3 worldPoint) const {
  // Spin adds its cross product with the arm: 2 rad/s about y, 3 units out along x, adds -6 along
  // z.
  return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vec3 RigidBody::position() const { return transform().position(); }
Quat RigidBody::rotation() const { return transform().rotation(); }
// Only the transform changes here; the world notices the difference before its next step and moves
// the Bullet body.
void RigidBody::setPosition(Vec3 position) { transform().setPosition(position); }
void RigidBody::setRotation(Quat rotation) { transform().setRotation(rotation); }

void RigidBody::setCenterOfMass(Vec3 local) {
  centerOfMass_ = local;
  // The child shapes sit relative to this point, so the next step rebuilds the body before
  // simulating; several changes in between cost one rebuild.
  if (body_) body_->massDirty = true;
}

Vec3 RigidBody::worldCenterOfMass() const { return position() + rotation() * centerOfMass_; }

void RigidBody::setUseGravity(bool on) {
  useGravity_ = on;
  if (body_) Refresh(*this);
}

void RigidBody::setKinematic(bool on) {
  // A refresh takes the body out of the world and puts it back, so an unchanged value skips it.
  if (on == kinematic_) return;
  kinematic_ = on;
  if (body_) Refresh(*this);
}

void RigidBody::setDamping(float linear, float angular) {
  linearDamping_ = Clamp01(linear);
  angularDamping_ = Clamp01(angular);
  if (body_) body_->object->setDamping(linearDamping_, angularDamping_);
}

void RigidBody::setRotationLocks(bool x, bool y, bool z) {
  lockX_ = x;
  lockY_ = y;
  lockZ_ = z;
  if (body_) body_->object->setAngularFactor(btVector3(x ? 0 : 1, y ? 0 : 1, z ? 0 : 1));
}

void RigidBody::setPositionLocks(bool x, bool y, bool z) {
  holdX_ = x;
  holdY_ = y;
  holdZ_ = z;
  if (body_) body_->object->setLinearFactor(btVector3(x ? 0 : 1, y ? 0 : 1, z ? 0 : 1));
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
  switch (mode) {
    // Continuous forces add up until the next step takes and clears them; impulses change the
    // velocity now, so 10 on a mass of 4 adds 2.5.
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: force_ += force * mass_; break;
    case ForceMode::Impulse: setVelocity(velocity() + force / mass_); break;
    case ForceMode::VelocityChange: setVelocity(velocity() + force); break;
  }
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: torque_ += torque * mass_; break;
    case ForceMode::Impulse:
      if (body_) {
        body_->object->applyTorqueImpulse(ToBt(torque));
        wake();
      } else {
        // With no Bullet body there is no inertia tensor to use, so the mass takes its place.
        angularVelocity_ += torque / mass_;
      }
      break;
    case ForceMode::VelocityChange: setAngularVelocity(angularVelocity() + torque); break;
  }
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
  // The mass-free modes scale by the mass first, so the turn matches the push.
  if (mode == ForceMode::Acceleration) {
    force *= mass_;
    mode = ForceMode::Force;
  } else if (mode == ForceMode::VelocityChange) {
    // A change of 3 on a mass of 2 becomes an impulse of 6, which `addForce` divides back to 3
    // while the torque goes through the body's inertia.
    force *= mass_;
    mode = ForceMode::Impulse;
  }
  addForce(force, mode);
  addTorque(glm::cross(worldPoint - worldCenterOfMass(), force), mode);
}

Pose RigidBody::interpolatedPose(float alpha) const {
  Pose now{position(), rotation()};
  // A transform that differs from the last synced pose was moved by a script; blending would draw
  // the body back on its old path.
  if (!body_ || now.position != body_->syncedPosition || now.rotation != body_->syncedRotation) return now;
  float t = Clamp01(alpha);
  return {glm::mix(body_->previous.position, body_->current.position, t),
          Slerp(body_->previous.rotation, body_->current.rotation, t)};
}

}  // namespace engine
