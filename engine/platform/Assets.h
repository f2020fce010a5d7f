#pragma once
// The game's data files (the city, car tuning, the text table), read from the assets folder, and
// the data baked from them while building (the navigation mesh). A binary in its build tree reads
// the source tree's assets and the build tree's baked data; any other binary (installed, or its
// installed tree moved) reads the installed copies beside itself, share/siren-city/ of its prefix.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Assets {
 public:
  /// Where the data file `name` lives: in $SIREN_ASSETS when set, else in the assets folder.
  static std::filesystem::path path(std::string_view name);
  /// The folder of data baked while building the game: $SIREN_BAKED when set, else the baked folder.
  static std::filesystem::path bakedDirectory();
  /// The whole file as text, or nothing when it cannot be read.
  static std::optional<std::string> readText(std::string_view name);
};

}  // namespace engine
