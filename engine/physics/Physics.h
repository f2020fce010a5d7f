#pragma once
// Scripts' queries of the running engine's physics world.
#include <cstdint>
#include <limits>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
class Collider;
class RigidBody;

/// Objects on this layer are not seen by ray casts with the default mask.
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr uint32_t kAllLayers = 0xffffffffu;
inline constexpr uint32_t kDefaultRaycastLayers = kAllLayers & ~(1u << kIgnoreRaycastLayer);

struct RaycastHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
  /// The hit collider's own object.
  GameObject* object = nullptr;
  Collider* collider = nullptr;
  /// The body the collider belongs to, or nullptr for a static one.
  RigidBody* body = nullptr;
};

class Physics {
 public:
  /// The nearest solid collider along the ray within `maxDistance` on a layer in `layerMask`.
  /// Trigger volumes are never hit, so the rays see only solid things. `direction` need not be
  /// of unit length; a zero direction hits nothing.
  static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers);
};

}  // namespace engine
