#pragma once
#include <string_view>

namespace engine {

/// One line on stderr, prefixed with the game's name.
void LogWarning(std::string_view message);
/// The game's own log line (the scripts' one warning goes here).
void LogMessage(std::string_view message);

}  // namespace engine
