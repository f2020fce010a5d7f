/*
 * Starts programs with posix_spawn, their output sent to files in a temporary directory that are
 * read back once the child has been reaped. RunGame() is RunProgram() with the binary and the
 * environment filled in, while BackgroundGame leaves its child running and discards its output.
 */
#include "tests/support/RunGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "tests/support/TempDir.h"

extern char** environ;

namespace test {

namespace {
std::string Slurp(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

nlohmann::json GameRun::lastJson() const {
  std::string line;
  std::istringstream lines(out);
  std::string last;
  while (std::getline(lines, line)) {
    if (!line.empty()) last = line;
  }
  // Exceptions are off: empty output or a last line that is not JSON yields a discarded value,
  // which the caller can test for.
  return nlohmann::json::parse(last, nullptr, false);
}

namespace {
// The pointers lead into `owned`, which must outlive the spawn call unchanged. The closing null is
// how exec finds the end of the list.
std::vector<char*> Argv(std::vector<std::string>& owned) {
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  return argv;
}

// Waits for the child; kills it once `timeoutSeconds` (0: never) have passed.
int Reap(pid_t pid, double timeoutSeconds) {
  int status = 0;
  if (timeoutSeconds <= 0.0) {
    waitpid(pid, &status, 0);
  } else {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // A killed child still has to be reaped, and this wait fills in the status that becomes
        // 128 + 9 = 137 below.
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
}  // namespace

GameRun RunGame(const std::vector<std::string>& args, double timeoutSeconds) {
  const char* binary = std::getenv("SIREN_BINARY");
  if (!binary) {
    GameRun run;
    run.err = "SIREN_BINARY is not set";
    return run;
  }
  return RunProgram(binary, args, Environment(), timeoutSeconds);
}

GameRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment, double timeoutSeconds) {
  GameRun run;
  // Files rather than pipes: a pipe nobody drains would fill up and block a child that prints
  // much. The directory goes when this function returns, so both files are read before that.
  TempDir io;
  std::string outPath = (io / "out").string(), errPath = (io / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> owned{program};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(owned);
  std::vector<std::string> envOwned = environment;
  std::vector<char*> envp = Argv(envOwned);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    run.status = Reap(pid, timeoutSeconds);
  } else {
    run.err = "cannot start " + program;
  }
  posix_spawn_file_actions_destroy(&actions);
  // Status is still -1 when the start failed; reading the files then would wipe out the message in
  // err.
  if (run.status >= 0) {
    run.out = Slurp(outPath);
    run.err = Slurp(errPath);
  }
  return run;
}

std::vector<std::string> Environment(const std::vector<std::string>& without) {
  std::vector<std::string> kept;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    // An entry without '=' counts as a name in full, since substr() takes everything up to npos.
    const std::string name = entry.substr(0, entry.find('='));
    if (std::find(without.begin(), without.end(), name) == without.end()) kept.push_back(entry);
  }
  return kept;
}

BackgroundGame::BackgroundGame(const std::vector<std::string>& args) {
  const char* binary = std::getenv("SIREN_BINARY");
  if (!binary) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> owned{binary};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv = Argv(owned);
  pid_t pid = 0;
  if (posix_spawn(&pid, binary, &actions, nullptr, argv.data(), environ) == 0) pid_ = pid;
  posix_spawn_file_actions_destroy(&actions);
}

BackgroundGame::~BackgroundGame() {
  // running() also reaps a child that has ended, so no signal goes to a process id that the system
  // may have given to another process.
  if (!running()) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, &status_, 0);
}

bool BackgroundGame::running() {
  // A status_ other than -1 means the child was already reaped, and a process can be waited for
  // only once.
  if (pid_ <= 0 || status_ != -1) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == 0) return true;
  status_ = status;
  return false;
}

}  // namespace test
