#include "engine/render/Texture.h"

#include <stb/stb_image.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/detail/Gpu.h"

namespace engine {

namespace {
bool Fits(int w, int h, const std::vector<uint8_t>& rgba) {
  return w > 0 && h > 0 && rgba.size() == static_cast<size_t>(w) * static_cast<size_t>(h) * 4u;
}
}  // namespace

std::shared_ptr<Texture> Texture::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
  std::shared_ptr<Texture> t(new Texture());
  t->setPixels(width, height, std::move(rgba));
  return t;
}

std::shared_ptr<Texture> Texture::loadPng(const std::string& path) {
  int w = 0;
  int h = 0;
  int channels = 0;
  // Files store the top row first; textures keep the bottom row first, as GL does.
  stbi_set_flip_vertically_on_load(1);
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    LogWarning("cannot read image " + path + ": " + stbi_failure_reason());
    return nullptr;
  }
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4u);
  stbi_image_free(data);
  return fromPixels(w, h, std::move(rgba));
}

// Never changed, so every engine shares it; its GPU copy follows the GL context's number.
const std::shared_ptr<Texture>& Texture::white() {
  static const std::shared_ptr<Texture> kWhite = fromPixels(1, 1, {255, 255, 255, 255});
  return kWhite;
}

Texture::~Texture() {
  if (gpuContext == detail::GlContext()) detail::ReleaseTexture(gpuHandle);
}

Vec4 Texture::pixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4u];
  return Vec4{p[0], p[1], p[2], p[3]} / 255.0f;
}

void Texture::setPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (!Fits(width, height, rgba)) {
    LogWarning("texture pixels do not match its size; using white");
    width = height = 1;
    rgba = {255, 255, 255, 255};
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  ++version_;
}

void Texture::setRegion(int x, int y, int w, int h, const uint8_t* rgba, size_t rowBytes) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    const uint8_t* from = rgba + static_cast<size_t>(row - y) * rowBytes + static_cast<size_t>(x0 - x) * 4u;
    std::copy_n(from, static_cast<size_t>(x1 - x0) * 4u, &pixels_[(static_cast<size_t>(row) * width_ + x0) * 4u]);
  }
  ++version_;
}

const VisibleOctagon& Texture::visibleOctagon() const {
  if (octagonVersion_ != version_) {
    octagon_ = VisibleOctagonOf(width_, height_, pixels_);
    octagonVersion_ = version_;
  }
  return octagon_;
}

void Texture::setSmooth(bool on) {
  smooth_ = on;
  ++version_;
}

}  // namespace engine
