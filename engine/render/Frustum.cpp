/*
 * Takes clipping planes from a view-projection matrix and tests bounding spheres against them,
 * after these are moved into the planes' space. A sphere is rejected only when it lies wholly
 * beyond a single plane, so one near a corner may pass although it is outside.
 */
#include "engine/render/detail/Frustum.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Planes from the rows of the matrix: w + x >= 0, w - x >= 0 and so on, normalised so the plane
// distance is in world units.
Vec4 Plane(const Mat4& m, int row, float sign) {
  Vec4 p;
  for (int col = 0; col < 4; ++col) p[col] = m[col][3] + sign * m[col][row];
  float length = glm::length(Vec3(p));
  return length > 0.0f ? p / length : p;
}

}  // namespace

BoundingSphere PlaceSphere(const BoundingSphere& s, const Mat4& model) {
  // Squared axis lengths, so one root suffices: scales 1, 2 and 3 give 9, and the radius triples.
  float stretch = std::max({glm::dot(Vec3(model[0]), Vec3(model[0])), glm::dot(Vec3(model[1]), Vec3(model[1])),
                            glm::dot(Vec3(model[2]), Vec3(model[2]))});
  return {Vec3(model * Vec4(s.centre, 1.0f)), s.radius * std::sqrt(stretch)};
}

BoundingSphere PlaceBounds(Vec3 min, Vec3 max, const Mat4& model) {
  // Half the diagonal reaches the corners: a 2 by 4 by 4 box gets radius 3.
  return PlaceSphere({(min + max) * 0.5f, glm::length(max - min) * 0.5f}, model);
}

Frustum Frustum::ofView(const Mat4& viewProjection) {
  Frustum f = ofShadowCasters(viewProjection);
  // The near plane, which the shadow volume goes without: a caster between the light and that
  // volume can still throw its shadow into it.
  f.planes_[f.count_++] = Plane(viewProjection, 2, 1.0f);
  return f;
}

Frustum Frustum::ofShadowCasters(const Mat4& lightViewProjection) {
  Frustum f;
  f.planes_[f.count_++] = Plane(lightViewProjection, 0, 1.0f);
  f.planes_[f.count_++] = Plane(lightViewProjection, 0, -1.0f);
  f.planes_[f.count_++] = Plane(lightViewProjection, 1, 1.0f);
  f.planes_[f.count_++] = Plane(lightViewProjection, 1, -1.0f);
  f.planes_[f.count_++] = Plane(lightViewProjection, 2, -1.0f);
  return f;
}

bool Frustum::mayContain(const BoundingSphere& s) const {
  for (int i = 0; i < count_; ++i) {
    const Vec4& p = planes_[i];
    if (glm::dot(Vec3(p), s.centre) + p.w < -s.radius) return false;
  }
  return true;
}

}  // namespace engine
