#pragma once
// Starts the real game binary and collects what it printed.
#include <nlohmann/json_fwd.hpp>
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

/// Runs the binary named by $SIREN_BINARY with these arguments, no shell involved. A run that has
/// not ended after `timeoutSeconds` (0: no limit) is killed, so a hang fails the test instead of
/// holding it; its status then reads 128 + SIGKILL.
GameRun RunGame(const std::vector<std::string>& args, double timeoutSeconds = 0.0);

/// The binary running beside the test, killed and reaped when this goes.
class BackgroundGame {
 public:
  explicit BackgroundGame(const std::vector<std::string>& args);
  ~BackgroundGame();
  BackgroundGame(const BackgroundGame&) = delete;
  BackgroundGame& operator=(const BackgroundGame&) = delete;
  int pid() const { return pid_; }
  /// Whether it is still running.
  bool running();

 private:
  int pid_ = -1;
  int status_ = -1;
};

/// Runs `program` (a path, or a name looked up on PATH) with these arguments and exactly the
/// environment `environment` ("NAME=value" entries), no shell involved; killed after
/// `timeoutSeconds` as RunGame's run is.
GameRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment, double timeoutSeconds = 0.0);

/// The test's own environment, without the variables named in `without`.
std::vector<std::string> Environment(const std::vector<std::string>& without = {});

}  // namespace test
