#include "engine/render/detail/ShadowCamera.h"

#include <cmath>

namespace engine {

namespace {

float SnapToTexel(float value, float texel) { return std::round(value / texel) * texel; }

}  // namespace

Mat4 ShadowViewProjection(Vec3 focus, Vec3 lightDirection, float shadowDistance) {
  return ShadowViewProjection(focus, lightDirection, shadowDistance, shadowDistance, kShadowMapSize);
}

Mat4 ShadowViewProjection(Vec3 focus, Vec3 lightDirection, float shadowDistance, float extent, int texels) {
  float half = extent * 0.5f;
  float reach = shadowDistance;
  Vec3 up = std::abs(lightDirection.y) > 0.99f ? kForward : kUp;
  // The light's axes depend on its direction alone; in them the focus is moved to the texel grid.
  glm::mat3 axes(glm::lookAtLH(Vec3{0.0f}, lightDirection, up));
  Vec3 inLight = axes * focus;
  float texel = extent / static_cast<float>(texels);
  Vec3 snapped{SnapToTexel(inLight.x, texel), SnapToTexel(inLight.y, texel), inLight.z};
  Vec3 centre = focus + glm::transpose(axes) * (snapped - inLight);
  Mat4 view = glm::lookAtLH(centre - lightDirection * reach, centre, up);
  return glm::orthoLH_NO(-half, half, -half, half, 0.0f, 2.0f * reach) * view;
}

}  // namespace engine
