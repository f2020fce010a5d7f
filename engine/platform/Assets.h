#pragma once
// The game's data files (the city, car tuning, the text table), read from the assets folder, and
// the data baked from them while building (the navigation mesh).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Assets {
 public:
  /// Where the data file `name` lives: in $SIREN_ASSETS when set, else in the source tree's assets.
  static std::filesystem::path path(std::string_view name);
  /// The folder of data baked while building the game: $SIREN_BAKED when set, else the build tree's.
  static std::filesystem::path bakedDirectory();
  /// The whole file as text, or nothing when it cannot be read.
  static std::optional<std::string> readText(std::string_view name);
};

}  // namespace engine
