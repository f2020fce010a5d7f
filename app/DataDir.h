#pragma once
#include <filesystem>
#include <string>

namespace app {

/// Where the per-user data directory is: `requested` if given, else $XDG_DATA_HOME/siren-city,
/// else ~/.local/share/siren-city; empty when none can be named. Nothing is created.
std::filesystem::path FindDataDir(const std::string& requested);
/// The data directory as FindDataDir names it, created if missing; empty when it cannot be used
/// (with a warning).
std::filesystem::path ResolveDataDir(const std::string& requested);

/// Holds a data directory for the rest of the process's life: two games writing one store would
/// each keep their own coins in memory and write over the other's.
class DataDirLock {
 public:
  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  /// Takes `dir`. False, with `problem` saying so, when another running game holds it. A directory
  /// that cannot hold the lock file cannot hold the store either, so it is taken as it is.
  bool take(const std::filesystem::path& dir, std::string& problem);

 private:
  int fd_ = -1;
};

}  // namespace app
