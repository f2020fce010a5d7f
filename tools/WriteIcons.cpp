// siren-icons DIR NAME: writes the game's icon into DIR as an icon theme lays it out, one PNG for
// each size the desktops ask for and one SVG for the rest: DIR/16x16/apps/NAME.png, ...,
// DIR/scalable/apps/NAME.svg.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/Icon.h"
#include "engine/render/Screenshot.h"

namespace {

constexpr std::array kSizes = {16, 32, 48, 64, 128, 256, 512};
// The SVG's own size: desktops scale it, so it only sets the proportions of its numbers.
constexpr int kSvgSize = 128;

std::filesystem::path Folder(const std::filesystem::path& dir, const std::string& size) {
  std::filesystem::path folder = dir / size / "apps";
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: siren-icons DIR NAME\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const std::string name = argv[2];
  const engine::VectorPicture& icon = content::GameIcon();
  for (int size : kSizes) {
    const engine::Bitmap bitmap = icon.raster(size);
    const std::string edge = std::to_string(size);
    const std::filesystem::path file = Folder(dir, edge + "x" + edge) / (name + ".png");
    if (!engine::writePng(file.string(), size, size, bitmap.rgba)) {
      std::fprintf(stderr, "siren-icons: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  const std::filesystem::path svg = Folder(dir, "scalable") / (name + ".svg");
  std::ofstream out(svg, std::ios::binary);
  out << icon.svg(kSvgSize);
  out.close();
  if (!out) {
    std::fprintf(stderr, "siren-icons: cannot write %s\n", svg.c_str());
    return 1;
  }
  return 0;
}
