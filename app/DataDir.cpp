#include "app/DataDir.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"

namespace app {

std::filesystem::path ResolveDataDir(const std::string& requested) {
  std::filesystem::path dir;
  if (!requested.empty()) {
    dir = requested;
  } else if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    dir = std::filesystem::path(xdg) / "siren-city";
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    dir = std::filesystem::path(home) / ".local/share/siren-city";
  } else {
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

}  // namespace app
