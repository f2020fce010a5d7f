#pragma once
// Internal to the render layer: the light's view of the shadow map.
#include "engine/core/Math.h"

namespace engine {

/// Texels along each side of the shadow map.
inline constexpr int kShadowMapSize = 2048;

/// The light's orthographic view-projection: a square of `shadowDistance` units around `focus`,
/// seen along `lightDirection`. The square moves in whole shadow-map texels, so the shadows of
/// still objects stay put while the camera glides.
Mat4 ShadowViewProjection(Vec3 focus, Vec3 lightDirection, float shadowDistance);

}  // namespace engine
