#pragma once
// The analytics service: named events with at most one integer parameter, appended one JSON line
// each to `analytics.jsonl` in the data directory:
//   {"time":"2024-05-01T12:34:56.789Z","event":"buyCar","params":{"carNumber":3}}
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace engine {

/// An event that could not be written; it is lost.
class AnalyticsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Analytics {
 public:
  /// Where the current engine's log is kept; an empty path (the default) keeps none (events are
  /// then dropped quietly).
  static void setDataDirectory(const std::filesystem::path& directory);
  /// Logs an event without parameters. Throws AnalyticsError when the line cannot be written.
  static void logEvent(std::string_view name);
  /// Logs an event with one named integer parameter. Throws AnalyticsError when the line cannot be
  /// written.
  static void logEvent(std::string_view name, std::string_view parameter, int value);
};

}  // namespace engine
