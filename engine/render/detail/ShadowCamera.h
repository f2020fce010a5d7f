#pragma once
// Internal to the render layer: the light's view of the shadow maps.
#include <array>

#include "engine/core/Math.h"

namespace engine {

/// Texels along each side of the still shadow map, which covers the light's shadow distance.
inline constexpr int kShadowMapSize = 2048;
/// Texels along each side of the moving map: the still map's square round the view, texel for
/// texel. Each frame the still shadows are copied into it and the cars and what else moves are
/// drawn over them, so the camera passes look up one map.
inline constexpr int kMovingMapSize = 1536;
/// The still map follows the view in steps of this many texels; each step draws only the strip
/// that came into it.
inline constexpr int kStillMapStep = 128;

/// A rectangle of shadow-map texels, of the light's grid or of one map.
struct TexelRect {
  glm::ivec2 corner{0};
  glm::ivec2 size{0};
  bool empty() const { return size.x <= 0 || size.y <= 0; }
};

/// How far the shadow maps' depths reach each way along the light from the world's origin, in
/// shadow distances: past the edges of a city many times the size of the map's square.
inline constexpr float kDepthReach = 8.0f;

/// The sun's view of the world as an endless grid of texels, fixed to the world so that still
/// shadows never shimmer. Depth is measured along the light from the world's origin, so a texel's
/// depth is the same whichever map window draws it.
class ShadowGrid {
 public:
  ShadowGrid() = default;
  /// A grid whose kShadowMapSize texels span `shadowDistance`, seen along `lightDirection`.
  ShadowGrid(Vec3 lightDirection, float shadowDistance);
  /// The texel that holds `point`.
  glm::ivec2 texelOf(Vec3 point) const;
  /// The orthographic view-projection that puts `rect` of the grid on -1..1.
  Mat4 viewProjection(const TexelRect& rect) const;

 private:
  glm::mat3 axes_{1.0f};  // world to the light's right, up and forward
  float texel_ = 1.0f;
  float depthScale_ = 1.0f;  // clip depth per unit along the light
};

/// A part of a grid rectangle as a map that wraps round every `mapSize` texels stores it: the part,
/// and the grid texel at the map's texel (0, 0) there.
struct WrappedPiece {
  TexelRect grid;
  glm::ivec2 period{0};
  /// Where the part lies in the map.
  TexelRect inMap() const { return {grid.corner - period, grid.size}; }
};
/// The most pieces a rectangle no larger than the map is cut into: one for each corner.
inline constexpr int kMaxWrapPieces = 4;
/// `rect` (no larger than `mapSize` square) cut where the map wraps; the count of pieces returned.
int WrapPieces(const TexelRect& rect, int mapSize, std::array<WrappedPiece, kMaxWrapPieces>& pieces);

/// The still map's window of kShadowMapSize texels on the grid, kept round the view.
struct StillWindow {
  bool drawn = false;
  glm::ivec2 corner{0};
};
/// Moves `window` toward the view whose focus is the grid texel `focus`, by one step on one axis
/// a frame while the moving map's square stays inside it, or at once where the window must be
/// drawn whole. Returns the grid texels that came into the window, which must be drawn.
TexelRect FollowView(StillWindow& window, glm::ivec2 focus);

/// The moving map's square on the grid round the view's focus texel, and its view-projection.
struct MovingSquare {
  Mat4 viewProjection{1.0f};
  glm::ivec2 corner{0};
};
MovingSquare MovingSquareOf(const ShadowGrid& grid, glm::ivec2 focus);

}  // namespace engine
