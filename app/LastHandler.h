#pragma once
// What the game does with an exception nothing else caught: one line on stderr and exit status 70,
// never a core dump, and never a failure that reports success.
#include <functional>

namespace app {

/// The exit statuses of siren-city, as the README documents them.
enum ExitStatus : int {
  kDone = 0,
  kOutputNotWritten = 1,  ///< a screenshot or recording could not be written
  kRefused = 2,           ///< bad usage, a refused input file, or a data directory in use
  kInternalError = 70,    ///< an exception nothing else caught
};

/// Runs `run` and returns its status; a content file the game cannot use ends it with kRefused and
/// the file's problem, any other exception with kInternalError and one line naming it.
int RunGuarded(const std::function<int()>& run);
/// Makes an exception that leaves a thread or a function that may not throw end the process the
/// same way, with kInternalError.
void InstallLastHandler();

}  // namespace app
