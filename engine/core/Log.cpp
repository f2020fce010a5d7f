/*
 * Writes log lines to stderr, passing the length along because a string_view need not end in a
 * zero byte.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void LogWarning(std::string_view message) {
  std::fprintf(stderr, "siren-city: warning: %.*s\n", static_cast<int>(message.size()), message.data());
}

void LogMessage(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
}

}  // namespace engine
