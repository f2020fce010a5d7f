#include "engine/render/VisibleOctagon.h"

#include <algorithm>
#include <climits>

namespace engine {

namespace {

// Extremes over the texels that show, along the axes and the diagonals, in whole texels.
struct Extremes {
  int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
  int minSum = INT_MAX, maxSum = INT_MIN, minDifference = INT_MAX, maxDifference = INT_MIN;
  void add(int x, int y) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
    minSum = std::min(minSum, x + y), maxSum = std::max(maxSum, x + y);
    minDifference = std::min(minDifference, x - y), maxDifference = std::max(maxDifference, x - y);
  }
  bool empty() const { return minX > maxX; }
};

Extremes ExtremesOf(int width, int height, const std::vector<uint8_t>& rgba) {
  Extremes e;
  const uint8_t* alpha = rgba.data() + 3;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, alpha += 4) {
      if (*alpha > 0) e.add(x, y);
    }
  }
  return e;
}

void Add(VisibleOctagon& polygon, Vec2 corner) {
  if (polygon.count < static_cast<int>(polygon.corners.size())) {
    polygon.corners[static_cast<size_t>(polygon.count++)] = corner;
  }
}

// Keeps the part of `polygon` where dot(normal, p) <= limit.
void Clip(VisibleOctagon& polygon, Vec2 normal, float limit) {
  VisibleOctagon kept;
  for (int i = 0; i < polygon.count; ++i) {
    const Vec2 a = polygon.corners[static_cast<size_t>(i)];
    const Vec2 b = polygon.corners[static_cast<size_t>((i + 1) % polygon.count)];
    const float da = glm::dot(normal, a) - limit;
    const float db = glm::dot(normal, b) - limit;
    if (da <= 0.0f) Add(kept, a);
    if ((da < 0.0f && db > 0.0f) || (da > 0.0f && db < 0.0f)) Add(kept, a + (b - a) * (da / (da - db)));
  }
  polygon = kept;
}

}  // namespace

VisibleOctagon VisibleOctagonOf(int width, int height, const std::vector<uint8_t>& rgba) {
  VisibleOctagon octagon;
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
    return octagon;
  }
  const Extremes e = ExtremesOf(width, height, rgba);
  if (e.empty()) return octagon;
  // Texel (x, y) covers x..x+1; a filtered sample takes some of it up to half a texel farther.
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  const float left = std::max(0.0f, static_cast<float>(e.minX) - 0.5f);
  const float right = std::min(w, static_cast<float>(e.maxX) + 1.5f);
  const float bottom = std::max(0.0f, static_cast<float>(e.minY) - 0.5f);
  const float top = std::min(h, static_cast<float>(e.maxY) + 1.5f);
  octagon.corners[0] = {left, bottom};
  octagon.corners[1] = {right, bottom};
  octagon.corners[2] = {right, top};
  octagon.corners[3] = {left, top};
  octagon.count = 4;
  Clip(octagon, {-1.0f, -1.0f}, 1.0f - static_cast<float>(e.minSum));
  Clip(octagon, {1.0f, 1.0f}, static_cast<float>(e.maxSum) + 3.0f);
  Clip(octagon, {-1.0f, 1.0f}, 2.0f - static_cast<float>(e.minDifference));
  Clip(octagon, {1.0f, -1.0f}, static_cast<float>(e.maxDifference) + 2.0f);
  for (int i = 0; i < octagon.count; ++i) octagon.corners[static_cast<size_t>(i)] /= Vec2(w, h);
  return octagon;
}

}  // namespace engine
