#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "Script/Language/Language.h"

namespace app {

/// The command line, as documented in the README.
struct Options {
  bool headless = false;
  std::string dataDir;
  uint64_t seed = 1;
  std::optional<double> seconds;
  bool summary = false;
  bool printPrefs = false;
  bool printRecords = false;
  bool fullscreen = false;
  int width = 1280;
  int height = 720;
  std::string screenshot;
  double screenshotAt = 0.0;
  /// -1: no shortcut; 0 Search and Destroy, 1 Survival, started as soon as the menu opens.
  int mode = -1;
  bool bot = false;
  /// --monkey SEED: random taps, swipes and keys for the soak, see Monkey.
  std::optional<uint64_t> monkey;
  std::string locationUrl = Language::kDefaultLocationUrl;
  std::string record;
  std::string replay;
};

/// Parses argv. Returns the exit status to leave with at once (0 after --help or --version, 2 after
/// a bad flag or value, with the usage on stderr), or nothing to go on and run the game.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
