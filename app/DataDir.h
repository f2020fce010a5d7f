#pragma once
#include <filesystem>
#include <string>

namespace app {

/// The per-user data directory: `requested` if given, else $XDG_DATA_HOME/siren-city, else
/// ~/.local/share/siren-city. Created if missing; empty when it cannot be used (with a warning).
std::filesystem::path ResolveDataDir(const std::string& requested);

}  // namespace app
