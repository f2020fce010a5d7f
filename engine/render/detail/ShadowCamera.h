#pragma once
// Internal to the render layer: the light's view of the shadow map.
#include "engine/core/Math.h"

namespace engine {

/// Texels along each side of the still shadow map, which covers the light's shadow distance.
inline constexpr int kShadowMapSize = 2048;
/// Texels along each side of the moving map: the still map's square round the view, texel for
/// texel. Each frame the still shadows are copied into it and the cars and what else moves are
/// drawn over them, so the camera passes look up one map.
inline constexpr int kMovingMapSize = 1536;
/// The still map is drawn again once the view's focus is this share of its square from its centre,
/// which leaves the moving map's square inside it.
inline constexpr float kStillMapSlack = 0.12f;

/// The light's orthographic view-projection: a square of `shadowDistance` units around `focus`,
/// seen along `lightDirection`, on kShadowMapSize texels. The square moves in whole shadow-map
/// texels, so the shadows of still objects stay put while the camera glides.
Mat4 ShadowViewProjection(Vec3 focus, Vec3 lightDirection, float shadowDistance);

/// The moving map's square in the still map: its view-projection, with the still map's depths,
/// and the still map's texel at its corner.
struct MovingSquare {
  Mat4 viewProjection{1.0f};
  int cornerX = 0, cornerY = 0;
};
/// The square of kMovingMapSize texels of the still map centred on `focus`, kept inside it.
MovingSquare MovingSquareOf(const Mat4& stillViewProjection, Vec3 focus);

}  // namespace engine
