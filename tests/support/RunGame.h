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

/// Runs `program` (a path, or a name looked up on PATH) with these arguments and exactly the
/// environment `environment` ("NAME=value" entries), no shell involved.
GameRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment);

/// The test's own environment, without the variables named in `without`.
std::vector<std::string> Environment(const std::vector<std::string>& without = {});

}  // namespace test
