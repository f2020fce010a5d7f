#include "app/DataDir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace app {

namespace {
constexpr const char* kLockFile = "siren-city.lock";

// The process id the holder wrote into the lock file, to tell the player which game it is.
std::string HolderOf(int fd) {
  char text[32] = {};
  ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  std::string pid = n > 0 ? std::string(text, static_cast<size_t>(n)) : "";
  while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
  bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
  return digits ? " (process " + pid + ")" : "";
}
}  // namespace

std::filesystem::path FindDataDir(const std::string& requested) {
  if (!requested.empty()) return requested;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "siren-city";
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local/share/siren-city";
  }
  return {};
}

std::filesystem::path ResolveDataDir(const std::string& requested) {
  std::filesystem::path dir = FindDataDir(requested);
  if (dir.empty()) {
    engine::LogWarning("no data directory (set HOME or --data-dir); progress will not be saved");
    return {};
  }
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    engine::LogWarning("cannot use data directory " + dir.string() + (ec ? " (" + ec.message() + ")" : "") +
                       "; progress will not be saved");
    return {};
  }
  return dir;
}

DataDirLock::~DataDirLock() {
  if (fd_ >= 0) ::close(fd_);
}

// flock belongs to the open file, so it ends with the process however that ends; O_CLOEXEC keeps
// a program the game starts (the store page's opener) from holding it on.
bool DataDirLock::take(const std::filesystem::path& dir, std::string& problem) {
  const std::filesystem::path file = dir / kLockFile;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) return true;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EWOULDBLOCK) {
      problem = "the data directory " + dir.string() + " is in use by another running Siren City" + HolderOf(fd) +
                "; close that game first, or give this one another --data-dir";
      ::close(fd);
      return false;
    }
    ::close(fd);
    return true;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
    // The lock holds without the number; only the message would lack it.
  }
  fd_ = fd;
  return true;
}

}  // namespace app
