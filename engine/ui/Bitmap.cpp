#include "engine/ui/Bitmap.h"

namespace engine {

uint8_t Bitmap::alphaAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3];
}

}  // namespace engine
