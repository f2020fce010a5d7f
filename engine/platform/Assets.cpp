#include "engine/platform/Assets.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {

// The build knows the source tree's assets folder; SIREN_ASSETS points an installed or moved
// binary at another copy.
std::filesystem::path Assets::path(std::string_view name) {
  const char* dir = std::getenv("SIREN_ASSETS");
  return std::filesystem::path(dir && *dir ? dir : SIREN_ASSET_DIR) / name;
}

// Read only: the game never writes there, whatever it finds.
std::filesystem::path Assets::bakedDirectory() {
  const char* dir = std::getenv("SIREN_BAKED");
  return dir && *dir ? dir : SIREN_BAKED_DIR;
}

std::optional<std::string> Assets::readText(std::string_view name) {
  std::ifstream file(path(name), std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace engine
