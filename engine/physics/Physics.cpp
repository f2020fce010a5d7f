/*
 * Casts a ray through the Bullet world and turns the nearest solid hit back into engine terms. The
 * static entry point finds the running world and reports a miss if there is none. The world's
 * method scales the direction, lets a callback filter bodies and note the compound child, then
 * looks up the collider, object and body for it. `hit` is written only on success, so a miss
 * leaves the caller's old values in place.
 */
#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

namespace {

// An unlimited ray stops here: far beyond any city, near enough for single precision.
constexpr float kFarthest = 100000.0f;

/// The nearest solid hit on the masked layers, remembering which compound child it was.
struct NearestSolid : btCollisionWorld::ClosestRayResultCallback {
  NearestSolid(const btVector3& from, const btVector3& to, uint32_t mask)
      : ClosestRayResultCallback(from, to), mask_(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const detail::Body* b = detail::BodyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return b && b->kind != detail::BodyKind::Trigger && ((mask_ >> b->layer) & 1u);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorld) override {
    // Bullet reports a hit here only if it is no farther than the last, so the child kept at the
    // end belongs to the nearest.
    child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : 0;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
  }
  uint32_t mask_;
  int child = 0;
};

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  float length = Length(direction);
  // Negated comparisons also turn away NaN, and the length test keeps the division below from a
  // near-zero divisor.
  if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return false;
  float reach = std::isfinite(maxDistance) ? std::min(maxDistance, kFarthest) : kFarthest;
  btVector3 from = detail::ToBt(origin);
  btVector3 to = detail::ToBt(origin + direction / length * reach);
  NearestSolid ray(from, to, layerMask);
  impl_->world.rayTest(from, to, ray);
  if (!ray.hasHit()) return false;
  const detail::Body* body = detail::BodyOf(ray.m_collisionObject);
  // A single-shape body's shape may report a triangle index instead of its child index.
  detail::Side side = detail::SideOf(*body, body->children.size() > 1 ? ray.child : 0);
  hit.point = detail::FromBt(ray.m_hitPointWorld);
  hit.normal = Normalized(detail::FromBt(ray.m_hitNormalWorld));
  // The fraction runs from 0 to 1 along the segment: 0.25 of a reach of 40 is 10.
  hit.distance = ray.m_closestHitFraction * reach;
  hit.collider = side.collider;
  hit.object = side.collider ? &side.collider->gameObject() : side.object;
  hit.body = side.body;
  return true;
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  PhysicsWorld* w = PhysicsWorld::find();
  return w && w->raycast(origin, direction, hit, maxDistance, layerMask);
}

}  // namespace engine
