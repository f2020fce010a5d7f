#include "engine/platform/Assets.h"

#include <fstream>
#include <sstream>

namespace engine {

std::filesystem::path Assets::path(std::string_view name) { return std::filesystem::path(SIREN_ASSET_DIR) / name; }

std::optional<std::string> Assets::readText(std::string_view name) {
  std::ifstream file(path(name), std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream text;
  text << file.rdbuf();
  if (file.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace engine
