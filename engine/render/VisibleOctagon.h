#pragma once
// Where a sprite's texels can show. A round sprite leaves a fifth of its square transparent, and on
// weak graphics a blended pixel costs as much whether it changes the picture or not: drawing the
// octagon round what shows instead of the square spares those pixels.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A convex polygon in texture coordinates (0..1), counter-clockwise, that holds every point whose
/// filtered sample can be other than fully transparent. Its sides lie along the texture's axes and
/// diagonals; `count` is 0 when no texel shows.
struct VisibleOctagon {
  std::array<Vec2, 8> corners{};
  int count = 0;
};

/// The octagon round the texels of `rgba` (w x h, 4 bytes each) whose alpha is above zero, widened
/// by the half texel that bilinear filtering reaches past them.
VisibleOctagon VisibleOctagonOf(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
