/*
 * Puts a shell script named xdg-open first on PATH and reads back what it was started with. Build
 * the object before the code under test starts the opener, as PATH is changed only while it lives.
 */
#include "tests/app/FakeOpener.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace test {

// Each start writes its own file, finished under a temporary name, since starts may overlap.
FakeOpener::FakeOpener() : oldPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
  std::filesystem::path script = dir_ / "xdg-open";
  std::ofstream(script) << "#!/bin/sh\n"
                           "f=$(mktemp \"$(dirname \"$0\")/part.XXXXXX\")\n"
                           "printf '%s\\n' \"$@\" > \"$f\"\n"
                           "mv \"$f\" \"$(dirname \"$0\")/call.${f##*.}\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  setenv("PATH", (dir_.path().string() + ":" + oldPath_).c_str(), 1);
}

FakeOpener::~FakeOpener() { setenv("PATH", oldPath_.c_str(), 1); }

// An argument that holds a newline comes back as two entries, since the script writes one argument
// per line.
std::vector<std::vector<std::string>> FakeOpener::calls(size_t count) const {
  std::vector<std::vector<std::string>> out;
  for (int attempt = 0; attempt < 200; ++attempt) {
    out.clear();
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      if (!entry.path().filename().string().starts_with("call.")) continue;
      std::ifstream in(entry.path());
      std::vector<std::string> call;
      for (std::string line; std::getline(in, line);) call.push_back(line);
      out.push_back(call);
    }
    // A count of 0 passes at once without waiting; otherwise the loop gives up after 200 tries of
    // 25 ms, about five seconds.
    if (out.size() >= count) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return out;
}

}  // namespace test
