#pragma once
// Internal to the render layer: the light's view of the shadow map.
#include "engine/core/Math.h"

namespace engine {

/// Texels along each side of the still shadow map, which covers the light's shadow distance.
inline constexpr int kShadowMapSize = 2048;
/// The moving map covers this share of the still map's square round the view, texel for texel
/// as fine; the cars and what else moves near the camera throw their shadows into it.
inline constexpr int kMovingMapSize = 1536;
inline constexpr float kMovingMapShare = static_cast<float>(kMovingMapSize) / kShadowMapSize;
/// The still map is drawn again once the view's focus is this share of its square from its centre,
/// which leaves the view well inside it.
inline constexpr float kStillMapSlack = 0.12f;

/// The light's orthographic view-projection: a square of `shadowDistance` units around `focus`,
/// seen along `lightDirection`, on kShadowMapSize texels. The square moves in whole shadow-map
/// texels, so the shadows of still objects stay put while the camera glides.
Mat4 ShadowViewProjection(Vec3 focus, Vec3 lightDirection, float shadowDistance);
/// The same for a square of `extent` units on `texels` texels, with the depth range of
/// `shadowDistance`'s square, so that both maps compare depths alike.
Mat4 ShadowViewProjection(Vec3 focus, Vec3 lightDirection, float shadowDistance, float extent, int texels);

}  // namespace engine
