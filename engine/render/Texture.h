#pragma once
// RGBA8 images: made in code or loaded from PNG, kept on the CPU, uploaded to the GPU when drawn.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/VisibleOctagon.h"

namespace engine {

class Texture {
 public:
  /// A texture of w x h pixels, rows bottom-up, 4 bytes (RGBA) each; a size that does not match
  /// the pixels gives a 1x1 white texture and a warning.
  static std::shared_ptr<Texture> fromPixels(int width, int height, std::vector<uint8_t> rgba);
  /// Loads a PNG file; nullptr and a warning when it cannot be read.
  static std::shared_ptr<Texture> loadPng(const std::string& path);
  /// The shared 1x1 white texture that untextured materials use.
  static const std::shared_ptr<Texture>& white();
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  /// The colour at (x, y) in 0..1, clamped to the edges; (0,0) is the lower-left pixel.
  Vec4 pixel(int x, int y) const;
  /// Replaces the pixels (same rules as fromPixels); the GPU copy is refreshed when next drawn.
  void setPixels(int width, int height, std::vector<uint8_t> rgba);
  /// Overwrites the w x h pixels whose lower-left is (x, y) with rows read from `rgba`, each
  /// `rowBytes` apart (bottom row first); the part outside the texture is left out. The GPU copy
  /// is refreshed when next drawn.
  void setRegion(int x, int y, int w, int h, const uint8_t* rgba, size_t rowBytes);
  /// Bilinear filtering (default) or nearest.
  bool smooth() const { return smooth_; }
  void setSmooth(bool on);
  /// Counts changes of the pixels or filtering, so the GPU copy knows when to refresh.
  uint32_t version() const { return version_; }
  /// Where its texels can show, worked out when first asked after a change of the pixels.
  const VisibleOctagon& visibleOctagon() const;

  /// The renderer's handle of the GPU copy (0: not uploaded).
  unsigned gpuHandle = 0;
  uint32_t gpuVersion = 0;
  uint32_t gpuContext = 0;

 private:
  Texture() = default;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  bool smooth_ = true;
  uint32_t version_ = 1;
  mutable VisibleOctagon octagon_;
  mutable uint32_t octagonVersion_ = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
