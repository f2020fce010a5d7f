#pragma once
// Internal to the render layer: the planes of a view volume, to drop what a pass cannot see.
#include "engine/core/Math.h"

namespace engine {

/// A sphere around an instance in the world.
struct BoundingSphere {
  Vec3 centre{0.0f};
  float radius = 0.0f;
};

/// The sphere `s` placed by `model` (scale included).
BoundingSphere PlaceSphere(const BoundingSphere& s, const Mat4& model);
/// The bounding sphere of mesh bounds [min, max] placed by `model` (scale included).
BoundingSphere PlaceBounds(Vec3 min, Vec3 max, const Mat4& model);

/// The volume a view-projection matrix (clip z from -w to w) sees, as inward-facing planes.
class Frustum {
 public:
  /// Every plane of the volume.
  static Frustum ofView(const Mat4& viewProjection);
  /// The volume without its near plane: what lies between the light and the box still casts
  /// shadows into it.
  static Frustum ofShadowCasters(const Mat4& lightViewProjection);

  /// False only when the sphere lies wholly outside one of the planes.
  bool mayContain(const BoundingSphere& s) const;

 private:
  Vec4 planes_[6];
  int count_ = 0;
};

}  // namespace engine
