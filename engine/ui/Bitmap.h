#pragma once
// A CPU image in RGBA8, rows bottom-up like the renderer's textures: code-drawn sprites and text.
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Texture;  // the renderer's; made from the pixels the first time the bitmap is drawn

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes
  /// Filled in by the canvas drawing on first use, so the pixels are uploaded once.
  mutable std::shared_ptr<Texture> texture;

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
  /// Alpha of the pixel at (x, y), (0, 0) the lower-left; 0 outside the image.
  uint8_t alphaAt(int x, int y) const;
};

}  // namespace engine
