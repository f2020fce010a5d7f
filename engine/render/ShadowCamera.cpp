#include "engine/render/detail/ShadowCamera.h"

#include <cmath>

namespace engine {

namespace {

int FloorDiv(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

glm::ivec2 FloorDiv(glm::ivec2 value, int by) { return {FloorDiv(value.x, by), FloorDiv(value.y, by)}; }

// The grid texel at the moving map's corner, for a view whose focus is the texel `focus`.
glm::ivec2 MovingCorner(glm::ivec2 focus) { return focus - kMovingMapSize / 2; }

}  // namespace

ShadowGrid::ShadowGrid(Vec3 lightDirection, float shadowDistance) {
  const Vec3 along = glm::normalize(lightDirection);
  const Vec3 up = std::abs(along.y) > 0.99f ? kForward : kUp;
  axes_ = glm::mat3(glm::lookAtLH(Vec3{0.0f}, along, up));
  texel_ = shadowDistance / static_cast<float>(kShadowMapSize);
  depthScale_ = 1.0f / (kDepthReach * shadowDistance);
}

glm::ivec2 ShadowGrid::texelOf(Vec3 point) const {
  const Vec3 inLight = axes_ * point;
  return {static_cast<int>(std::floor(inLight.x / texel_)), static_cast<int>(std::floor(inLight.y / texel_))};
}

Mat4 ShadowGrid::viewProjection(const TexelRect& rect) const {
  const Vec2 scale = 2.0f / (Vec2(rect.size) * texel_);
  const Vec2 start = Vec2(rect.corner) * texel_;
  Mat4 m{0.0f};
  for (int col = 0; col < 3; ++col) {
    m[col][0] = axes_[col][0] * scale.x;
    m[col][1] = axes_[col][1] * scale.y;
    m[col][2] = axes_[col][2] * depthScale_;
  }
  m[3] = Vec4{-start.x * scale.x - 1.0f, -start.y * scale.y - 1.0f, 0.0f, 1.0f};
  return m;
}

int WrapPieces(const TexelRect& rect, int mapSize, std::array<WrappedPiece, kMaxWrapPieces>& pieces) {
  const glm::ivec2 end = rect.corner + rect.size;
  // Where the map wraps inside the rectangle, on each axis; at its end when it does not.
  const glm::ivec2 wrap = (FloorDiv(rect.corner, mapSize) + 1) * mapSize;
  const glm::ivec2 cut = glm::min(wrap, end);
  int count = 0;
  for (int row = 0; row < (cut.y < end.y ? 2 : 1); ++row) {
    for (int col = 0; col < (cut.x < end.x ? 2 : 1); ++col) {
      const glm::ivec2 from{col ? cut.x : rect.corner.x, row ? cut.y : rect.corner.y};
      const glm::ivec2 to{col ? end.x : cut.x, row ? end.y : cut.y};
      pieces[static_cast<size_t>(count++)] = {{from, to - from}, FloorDiv(from, mapSize) * mapSize};
    }
  }
  return count;
}

TexelRect FollowView(StillWindow& window, glm::ivec2 focus) {
  constexpr glm::ivec2 kWhole{kShadowMapSize};
  const glm::ivec2 target = FloorDiv(focus - kShadowMapSize / 2 + kStillMapStep / 2, kStillMapStep) * kStillMapStep;
  const glm::ivec2 room = MovingCorner(focus) - window.corner;
  const bool inside = glm::all(glm::greaterThanEqual(room, glm::ivec2{0})) &&
                      glm::all(glm::lessThanEqual(room, glm::ivec2{kShadowMapSize - kMovingMapSize}));
  if (!window.drawn || !inside) {
    window = {true, target};
    return {target, kWhole};
  }
  const glm::ivec2 away = target - window.corner;
  if (away == glm::ivec2{0}) return {};
  // The farther axis moves first; the square keeps inside while the other lags a step behind.
  const int axis = std::abs(away.x) >= std::abs(away.y) ? 0 : 1;
  TexelRect came{window.corner, kWhole};
  came.size[axis] = std::abs(away[axis]);
  came.corner[axis] = away[axis] > 0 ? window.corner[axis] + kShadowMapSize : target[axis];
  window.corner[axis] = target[axis];
  return came;
}

MovingSquare MovingSquareOf(const ShadowGrid& grid, glm::ivec2 focus) {
  MovingSquare square;
  square.corner = MovingCorner(focus);
  square.viewProjection = grid.viewProjection({square.corner, glm::ivec2{kMovingMapSize}});
  return square;
}

}  // namespace engine
