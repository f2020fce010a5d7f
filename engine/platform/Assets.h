#pragma once
// The game's data files (the city, car tuning, the text table), read from the assets folder, and
// the data baked from them while building (the navigation mesh). A binary in its build tree reads
// the source tree's assets and the build tree's baked data; any other binary (installed, or its
// installed tree moved) reads the installed copies beside itself, share/siren-city/ of its prefix.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "engine/platform/DataFile.h"

namespace engine {

class Assets {
 public:
  /// Where the data file `name` lives: in $SIREN_ASSETS when set, else in the assets folder.
  static std::filesystem::path path(std::string_view name);
  /// The folder of data baked while building the game: $SIREN_BAKED when set, else the baked folder.
  static std::filesystem::path bakedDirectory();
  /// The whole file as text, or why it cannot be read: missing, not a regular file, or larger
  /// than `maxBytes`.
  static std::variant<std::string, FileProblem> readText(std::string_view name, uint64_t maxBytes);
};

}  // namespace engine
