#pragma once
// One textured quad of the overlay, in screen pixels with the origin at the lower-left corner.
#include "engine/core/Math.h"
#include "engine/ui/Bitmap.h"

namespace engine {

struct UiQuad {
  const Bitmap* bitmap = nullptr;  // nullptr draws a plain colour
  Vec2 corners[4];                 // lower-left, lower-right, upper-right, upper-left
  Vec2 uv[4];                      // (0, 0) is the bitmap's lower-left
  Vec4 color{1.0f};
};

}  // namespace engine
