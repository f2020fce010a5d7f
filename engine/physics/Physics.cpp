#include "engine/physics/Physics.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/RayQuery.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

namespace {

// An unlimited ray stops here: far beyond any city, near enough for single precision.
constexpr float kFarthest = 100000.0f;

}  // namespace

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  float length = Length(direction);
  if (!(length > 1e-6f) || !(maxDistance > 0.0f)) return false;
  float reach = std::isfinite(maxDistance) ? std::min(maxDistance, kFarthest) : kFarthest;
  btVector3 from = detail::ToBt(origin);
  btVector3 to = detail::ToBt(origin + direction / length * reach);
  detail::RayHit ray;
  if (!detail::CastRay(impl_->world, from, to, detail::RayFilter{layerMask, nullptr}, ray)) return false;
  detail::Side side = detail::SideOf(*ray.body, ray.child);
  hit.point = detail::FromBt(from + (to - from) * ray.fraction);
  hit.normal = detail::FromBt(ray.normal);
  hit.distance = ray.fraction * reach;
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
