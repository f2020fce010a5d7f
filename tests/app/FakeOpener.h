#pragma once
// A stand-in for the system's address opener: an `xdg-open` first on PATH that writes down the
// arguments of each start, one per line.
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace test {

class FakeOpener {
 public:
  FakeOpener();
  ~FakeOpener();
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;
  /// The argument lists of every start so far, waiting a little for `count` of them.
  std::vector<std::vector<std::string>> calls(size_t count = 0) const;

 private:
  TempDir dir_;
  std::string oldPath_;
};

}  // namespace test
