// A vector picture drawn by the game and the same picture's SVG drawn by a real SVG renderer look
// alike, so the icon's PNG sizes and its scalable form show one picture, the right way up.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cmath>
#include <fstream>

#include "engine/ui/VectorPicture.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

constexpr int kSize = 64;
constexpr Vec4 kRed{0.9f, 0.1f, 0.1f, 1.0f};

// Every kind of shape, off-centre and lopsided, so that a flipped or mirrored axis shows; one is
// translucent over another.
VectorPicture Sample() {
  VectorPicture p;
  p.roundedBox({-0.1f, 0.0f}, {0.8f, 0.6f}, 0.25f, {0.1f, 0.2f, 0.6f, 1.0f});
  p.disc({0.5f, 0.5f}, 0.3f, kRed);
  p.polygon({{-0.9f, -0.9f}, {0.2f, -0.9f}, {-0.9f, 0.1f}}, {0.2f, 0.9f, 0.3f, 1.0f});
  p.disc({-0.2f, -0.1f}, 0.35f, {1.0f, 1.0f, 1.0f, 0.5f});
  return p;
}

// Straight RGBA, top row first, as an image viewer shows it.
std::vector<uint8_t> RenderSvg(const std::string& svg) {
  test::TempDir dir;
  std::ofstream(dir / "picture.svg") << svg;
  const std::string png = (dir / "picture.png").string();
  const std::string size = std::to_string(kSize);
  test::GameRun run = test::RunProgram(
      "rsvg-convert", {"-w", size, "-h", size, "-o", png, (dir / "picture.svg").string()}, test::Environment());
  EXPECT_EQ(run.status, 0) << "rsvg-convert (from scripts/install-deps): " << run.err;
  int w = 0, h = 0, channels = 0;
  stbi_uc* data = stbi_load(png.c_str(), &w, &h, &channels, 4);
  if (!data || w != kSize || h != kSize) return {};
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(kSize) * kSize * 4);
  stbi_image_free(data);
  return rgba;
}

TEST(VectorPicture, TheRasterAndTheSvgShowOnePicture) {
  const VectorPicture picture = Sample();
  const Bitmap raster = picture.raster(kSize);
  const std::vector<uint8_t> svg = RenderSvg(picture.svg(kSize));
  ASSERT_EQ(svg.size(), raster.rgba.size());

  // The raster's rows run bottom-up; the SVG's image top-down. Colour counts only where a pixel
  // is not clear (a clear pixel's colour is anyone's).
  double difference = 0.0;
  const size_t row = kSize * 4;
  for (int y = 0; y < kSize; ++y) {
    for (size_t i = 0; i < row; i += 4) {
      const uint8_t* a = &raster.rgba[static_cast<size_t>(y) * row + i];
      const uint8_t* b = &svg[static_cast<size_t>(kSize - 1 - y) * row + i];
      const float alpha = std::max(a[3], b[3]) / 255.0f;
      for (int k = 0; k < 3; ++k) difference += std::abs(a[k] - b[k]) * alpha;
      difference += std::abs(a[3] - b[3]);
    }
  }
  EXPECT_LT(difference / (kSize * kSize * 4), 2.0) << "mean difference per channel, of 255";

  // Up is up: the red disc at (0.5, 0.5) lies in the image's upper right quarter.
  const uint8_t* disc = &svg[(static_cast<size_t>(kSize / 4) * kSize + 3 * kSize / 4) * 4];
  EXPECT_GT(disc[0], 200);
  EXPECT_LT(disc[1], 60);
}

TEST(VectorPicture, EdgesAreSmoothedAndTheOutsideIsClear) {
  // The edge lies halfway across a pixel of the middle row.
  const Bitmap b = VectorPicture().disc({0.0f, 0.0f}, 16.5f / (kSize / 2), kRed).raster(kSize);
  EXPECT_EQ(b.alphaAt(0, 0), 0);
  EXPECT_EQ(b.alphaAt(kSize / 2, kSize / 2), 255);
  int partial = 0;
  for (int x = 0; x < kSize; ++x) partial += b.alphaAt(x, kSize / 2) > 0 && b.alphaAt(x, kSize / 2) < 255;
  EXPECT_EQ(partial, 2) << "one smoothed pixel on either edge of the middle row";
}

}  // namespace
}  // namespace engine
