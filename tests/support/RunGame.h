#pragma once
// Starts the real game binary and collects what it printed.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

struct GameRun {
  int status = -1;
  std::string out;
  std::string err;
  /// The last line of stdout parsed as JSON (the summary or the preferences).
  nlohmann::json lastJson() const;
};

/// Runs the binary named by $SIREN_BINARY with these arguments, no shell involved.
GameRun RunGame(const std::vector<std::string>& args);

}  // namespace test
