/*
 * Paints small RGBA pictures on the CPU and hands them out as shared textures. Each Make function
 * gives Paint a function that returns the colour of one pixel; Paint runs it over the grid and
 * turns the results into bytes for the engine. Burnt paint and asphalt layer ValueNoise, which
 * blends Hash values, while the dot and the spark come from distance formulas. The public getters
 * paint on their first call and return the same pointer afterwards.
 */
#include "content/Look.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace content::look {

namespace {

// Hash noise in [0, 1) per integer lattice point, so every run makes the same pictures.
float Hash(int x, int y, uint32_t seed) {
  // Unsigned arithmetic wraps on overflow, which the mixing relies on; signed multiplication here
  // would be undefined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below 1.
  return static_cast<float>((h ^ (h >> 16)) & 0xffffffu) / 16777216.0f;
}

// Smooth value noise with a period of `cells` lattice cells across `size` pixels (tiles seamlessly).
float ValueNoise(int px, int py, int size, int cells, uint32_t seed) {
  float fx = static_cast<float>(px) * static_cast<float>(cells) / static_cast<float>(size);
  float fy = static_cast<float>(py) * static_cast<float>(cells) / static_cast<float>(size);
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  float tx = fx - static_cast<float>(x0), ty = fy - static_cast<float>(y0);
  tx = tx * tx * (3.0f - 2.0f * tx);
  ty = ty * ty * (3.0f - 2.0f * ty);
  // The remainder wraps the last cell onto the first: pixel 63 of 64 with 4 cells lies at 3.94, so
  // its right-hand neighbour, 4, reads lattice point 0.
  auto at = [&](int x, int y) { return Hash(x % cells, y % cells, seed); };
  float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * tx;
  float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * tx;
  return top + (bottom - top) * ty;
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

using Shader = std::function<engine::Vec4(int x, int y)>;

engine::TexturePtr Paint(int width, int height, const Shader& shade) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      engine::Vec4 c = shade(x, y);
      // Row by row, four bytes a pixel: pixel (2, 1) of a 64-wide picture starts at byte 264.
      size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
      for (int k = 0; k < 4; ++k) rgba[i + static_cast<size_t>(k)] = Byte(c[k]);
    }
  }
  return engine::Texture::fromPixels(width, height, std::move(rgba));
}

engine::TexturePtr MakeBurnt() {
  constexpr int kSize = 64;
  return Paint(kSize, kSize, [](int x, int y) {
    float soot = 0.5f * ValueNoise(x, y, kSize, 4, 1) + 0.35f * ValueNoise(x, y, kSize, 12, 2) +
                 0.15f * ValueNoise(x, y, kSize, 32, 3);
    float grey = 0.05f + 0.16f * soot;
    // Noise up to 0.82 gives no ember; 0.92 gives 0.5, adding 0.4 to red and 0.125 to green.
    float ember = std::max(0.0f, ValueNoise(x, y, kSize, 16, 4) - 0.82f) * 5.0f;
    return engine::Vec4{grey + ember * 0.8f, grey * 0.9f + ember * 0.25f, grey * 0.85f, 1.0f};
  });
}

engine::TexturePtr MakeFacade() {
  // One storey of four windows per tile; the building's colour comes from its material.
  constexpr int kSize = 64;
  return Paint(kSize, kSize, [](int x, int y) {
    int column = x / 16, cx = x % 16, cy = y;
    bool window = cx >= 3 && cx < 13 && cy >= 20 && cy < 52;
    float grain = 0.92f + 0.08f * Hash(x, y, 5);
    if (!window) return engine::Vec4{grain, grain, grain, 1.0f};
    // Hashed by column alone, so a pane is lit or dark as a whole and the tile repeats the same
    // four.
    bool lit = Hash(column, 0, 6) > 0.55f;
    float shine = cy > 40 ? 0.08f : 0.0f;  // sky reflected in the upper pane
    if (lit) return engine::Vec4{0.95f, 0.85f, 0.55f, 1.0f};
    return engine::Vec4{0.2f + shine, 0.25f + shine, 0.32f + shine, 1.0f};
  });
}

engine::TexturePtr MakeAsphalt() {
  constexpr int kSize = 128;
  return Paint(kSize, kSize, [](int x, int y) {
    float patch = ValueNoise(x, y, kSize, 4, 7);
    float grain = Hash(x, y, 8);
    // Stays between 0.80 and 0.93, so even the slightly raised blue is not clamped.
    float v = 0.84f + 0.05f * patch + 0.08f * (grain - 0.5f);
    return engine::Vec4{v, v, v * 1.02f, 1.0f};
  });
}

engine::TexturePtr MakeSoftDot() {
  constexpr int kSize = 32;
  return Paint(kSize, kSize, [](int x, int y) {
    // Sampling pixel centres keeps the dot symmetric: x = 0 and x = 31 map to -0.969 and 0.969.
    float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
    float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
    float r = std::sqrt(dx * dx + dy * dy);
    float a = std::clamp(1.0f - r, 0.0f, 1.0f);
    // The colour stays white out to the rim and only alpha falls, so blending picks up no dark
    // fringe.
    return engine::Vec4{1.0f, 1.0f, 1.0f, a * a * (3.0f - 2.0f * a)};
  });
}

engine::TexturePtr MakeSpark() {
  constexpr int kSize = 32;
  return Paint(kSize, kSize, [](int x, int y) {
    float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
    float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
    // A four-pointed star: bright along the axes, falling off fast.
    float streak = std::max(std::exp(-std::fabs(dx) * 12.0f) * (1.0f - std::fabs(dy)),
                            std::exp(-std::fabs(dy) * 12.0f) * (1.0f - std::fabs(dx)));
    float core = std::exp(-(dx * dx + dy * dy) * 18.0f);
    float a = std::clamp(std::max(streak, core), 0.0f, 1.0f);
    return engine::Vec4{1.0f, 1.0f, 0.85f + 0.15f * core, a};
  });
}

}  // namespace

const engine::TexturePtr& BurntTexture() {
  static const engine::TexturePtr t = MakeBurnt();
  return t;
}

const engine::TexturePtr& FacadeTexture() {
  static const engine::TexturePtr t = MakeFacade();
  return t;
}

const engine::TexturePtr& AsphaltTexture() {
  static const engine::TexturePtr t = MakeAsphalt();
  return t;
}

const engine::TexturePtr& SoftParticleTexture() {
  static const engine::TexturePtr t = MakeSoftDot();
  return t;
}

const engine::TexturePtr& SparkTexture() {
  static const engine::TexturePtr t = MakeSpark();
  return t;
}

}  // namespace content::look
