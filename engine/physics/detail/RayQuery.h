#pragma once
// Inside the physics layer only: the nearest solid thing along a segment, for ray casts and wheels.
#include <btBulletDynamicsCommon.h>

#include <cstdint>

#include "engine/physics/detail/Body.h"

namespace engine::detail {

/// What a ray may hit: solid bodies on these layers, all but one. Volumes are never hit.
struct RayFilter {
  uint32_t layers = ~0u;
  const Body* ignore = nullptr;
};

struct RayHit {
  const Body* body = nullptr;
  int child = -1;          // the compound child hit, -1 for a body of one shape
  float fraction = 1.0f;   // of the way from the start to the end
  btVector3 normal{0, 0, 1};
};

/// Boxes, the city's and the cars', are met by an exact slab test, at a tenth of the cost of
/// Bullet's general convex cast; any other shape goes to Bullet's own ray test. A ray that starts
/// inside a box does not hit that box, as with Bullet's.
bool CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& filter,
             RayHit& hit);

}  // namespace engine::detail
