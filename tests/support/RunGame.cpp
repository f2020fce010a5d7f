#include "tests/support/RunGame.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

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
  return nlohmann::json::parse(last, nullptr, false);
}

GameRun RunGame(const std::vector<std::string>& args) {
  const char* binary = std::getenv("SIREN_BINARY");
  if (!binary) {
    GameRun run;
    run.err = "SIREN_BINARY is not set";
    return run;
  }
  return RunProgram(binary, args, Environment());
}

GameRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment) {
  GameRun run;
  TempDir io;
  std::string outPath = (io / "out").string(), errPath = (io / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> owned{program};
  owned.insert(owned.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : owned) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envOwned = environment;
  std::vector<char*> envp;
  for (auto& e : envOwned) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else {
    run.err = "cannot start " + program;
  }
  posix_spawn_file_actions_destroy(&actions);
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
    const std::string name = entry.substr(0, entry.find('='));
    if (std::find(without.begin(), without.end(), name) == without.end()) kept.push_back(entry);
  }
  return kept;
}

}  // namespace test
