#include "engine/physics/WheelCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

using detail::Body;
using detail::FromBt;
using detail::ToBt;

namespace {

float Positive(float v, float fallback) { return std::isfinite(v) && v > 0.0f ? v : fallback; }

/// The nearest static ground below the wheel that its layer meets. Moving bodies are left out: a
/// car meets another car with its body, and a tyre standing on that body (its ray ending on the
/// other's roof, or starting inside it while the two are pressed together) would lift the car on top.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
  WheelRay(const btVector3& from, const btVector3& to, uint32_t layers)
      : ClosestRayResultCallback(from, to), layers_(layers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Body* b = detail::BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return b && b->kind == detail::BodyKind::Static && ((layers_ >> b->layer) & 1u);
  }
  uint32_t layers_;
};

/// A tyre holds what it needs up to its grip, and once broken loose gives only its sliding share.
float Grip(float needed, float load, const WheelFriction& f) {
  float limit = load * f.stiffness * f.grip;
  if (std::fabs(needed) <= limit) return needed;
  return std::copysign(load * f.stiffness * f.slide, needed);
}

}  // namespace

WheelCollider::~WheelCollider() = default;

void WheelCollider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::find()) w->add(*this);
}

void WheelCollider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::find()) w->remove(*this);
  grounded_ = false;
}

void WheelCollider::setRadius(float radius) { radius_ = Positive(radius, 0.5f); }
void WheelCollider::setSuspensionDistance(float distance) { suspensionDistance_ = Positive(distance, 0.3f); }
void WheelCollider::setSuspension(float spring, float damper) {
  spring_ = std::isfinite(spring) && spring >= 0.0f ? spring : 35000.0f;
  damper_ = std::isfinite(damper) && damper >= 0.0f ? damper : 4500.0f;
}
void WheelCollider::setBrakeTorque(float torque) { brakeTorque_ = std::isfinite(torque) ? std::fabs(torque) : 0.0f; }

void PhysicsWorld::Impl::simulateWheels(float dt) {
  for (Body* b : dynamics) {
    if (b->wheels.empty() || !b->simulated) continue;
    btRigidBody& o = *b->object;
    float share = 1.0f / static_cast<float>(b->wheels.size());
    btVector3 up = o.getWorldTransform().getBasis().getColumn(1);
    btVector3 com = o.getCenterOfMassPosition();
    for (WheelCollider* w : b->wheels) {
      if (w->motorTorque_ != 0.0f) o.activate();
      if (!o.isActive()) continue;  // a resting car keeps its last wheel state
      btVector3 mount = ToBt(w->transform().position());
      float reach = w->suspensionDistance_ + w->radius_;
      btVector3 to = mount - up * reach;
      WheelRay ray(mount, to, matrix[b->layer]);
      world.rayTest(mount, to, ray);
      if (!ray.hasHit()) {
        w->grounded_ = false;
        w->compression_ = 0.0f;
        w->center_ = FromBt(mount - up * w->suspensionDistance_);
        continue;
      }
      float distance = ray.m_closestHitFraction * reach;
      float compression = std::min(reach - distance, w->suspensionDistance_);
      float load = std::max(0.0f, w->spring_ * compression + w->damper_ * (compression - w->compression_) / dt);
      w->compression_ = compression;
      w->grounded_ = true;
      w->center_ = FromBt(mount - up * (w->suspensionDistance_ - compression));

      btVector3 n = ray.m_hitNormalWorld.normalized();
      btVector3 point = ray.m_hitPointWorld;
      Vec3 heading = AngleAxis(w->steerAngle_, FromBt(up)) * w->transform().forward();
      btVector3 forward = ToBt(heading) - n * n.dot(ToBt(heading));
      if (forward.length2() < 1e-8f) continue;  // the wheel stands on its side
      forward.normalize();
      btVector3 side = n.cross(forward);
      btVector3 v = o.getVelocityInLocalPoint(point - com);
      float rollSpeed = v.dot(forward);
      float slideSpeed = v.dot(side);

      // What would stop the slip within this step, shared among the body's wheels.
      float stopSide = -slideSpeed / (o.computeImpulseDenominator(point, side) * dt) * share;
      float stopRoll = -rollSpeed / (o.computeImpulseDenominator(point, forward) * dt) * share;
      float brake = w->brakeTorque_ / w->radius_;
      float roll = w->motorTorque_ / w->radius_ + std::clamp(stopRoll, -brake, brake);
      float across = Grip(stopSide, load, w->sideways_);
      float along = Grip(roll, load, w->forward_);

      o.applyForce(up * load, point - com);
      // The tyre forces act at the height of the centre of mass, so hard cornering cannot roll the
      // car over: the game turns its cars by their bodies, not by leaning them.
      btVector3 at = point + up * up.dot(com - point);
      o.applyForce(forward * along + side * across, at - com);
    }
  }
}

}  // namespace engine
