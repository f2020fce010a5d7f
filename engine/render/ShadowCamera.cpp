#include "engine/render/detail/ShadowCamera.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float SnapToTexel(float value, float texel) { return std::round(value / texel) * texel; }

}  // namespace

Mat4 ShadowViewProjection(Vec3 focus, Vec3 lightDirection, float shadowDistance) {
  float half = shadowDistance * 0.5f;
  float reach = shadowDistance;
  Vec3 up = std::abs(lightDirection.y) > 0.99f ? kForward : kUp;
  // The light's axes depend on its direction alone; in them the focus is moved to the texel grid.
  glm::mat3 axes(glm::lookAtLH(Vec3{0.0f}, lightDirection, up));
  Vec3 inLight = axes * focus;
  float texel = shadowDistance / static_cast<float>(kShadowMapSize);
  Vec3 snapped{SnapToTexel(inLight.x, texel), SnapToTexel(inLight.y, texel), inLight.z};
  Vec3 centre = focus + glm::transpose(axes) * (snapped - inLight);
  Mat4 view = glm::lookAtLH(centre - lightDirection * reach, centre, up);
  return glm::orthoLH_NO(-half, half, -half, half, 0.0f, 2.0f * reach) * view;
}

namespace {

// The still map's texel column (or row) where a square of kMovingMapSize round `at` (-1..1) starts.
int SquareCorner(float at) {
  constexpr int kRoom = kShadowMapSize - kMovingMapSize;
  const int centre = static_cast<int>(std::lround((at * 0.5f + 0.5f) * kShadowMapSize));
  return std::clamp(centre - kMovingMapSize / 2, 0, kRoom);
}

}  // namespace

MovingSquare MovingSquareOf(const Mat4& stillViewProjection, Vec3 focus) {
  const Vec4 at = stillViewProjection * Vec4(focus, 1.0f);
  MovingSquare square;
  square.cornerX = SquareCorner(at.x);
  square.cornerY = SquareCorner(at.y);
  // From the still map's -1..1 to the square's: scaled about the corner, the depth left alone.
  constexpr float kScale = static_cast<float>(kShadowMapSize) / kMovingMapSize;
  constexpr float kTexel = 2.0f / kShadowMapSize;
  Mat4 toSquare{1.0f};
  toSquare[0][0] = kScale;
  toSquare[1][1] = kScale;
  toSquare[3][0] = -1.0f - (static_cast<float>(square.cornerX) * kTexel - 1.0f) * kScale;
  toSquare[3][1] = -1.0f - (static_cast<float>(square.cornerY) * kTexel - 1.0f) * kScale;
  square.viewProjection = toSquare * stillViewProjection;
  return square;
}

}  // namespace engine
