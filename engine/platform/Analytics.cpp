#include "engine/platform/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Each engine logs to a file of its own choosing, like its own store, so a game re-run in a second
// engine writes no events unless it is given a log.
struct Sink {
  std::filesystem::path file;
  bool refused = false;  // something other than a file is in the log's place, and that was said
};
Sink& TheSink() { return Engine::current().state<Sink>(); }
std::filesystem::path& LogFile() { return TheSink().file; }

// ISO-8601 in UTC with milliseconds, e.g. 2024-05-01T12:34:56.789Z.
std::string UtcNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
  return text;
}

std::string EventLine(std::string_view name, nlohmann::ordered_json params) {
  nlohmann::ordered_json line;
  line["time"] = UtcNow();
  line["event"] = std::string(name);
  line["params"] = std::move(params);
  // A name that is not valid UTF-8 is written with replacement characters rather than lost.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

[[noreturn]] void Fail(const std::string& what, int error) {
  throw AnalyticsError(what + " " + LogFile().string() + ": " + std::strerror(error));
}

// Something other than a file in the log's place (a FIFO would hold the game until someone read
// it) is passed over: said once, and every event is then dropped like one that cannot be written.
[[noreturn]] void Refuse() {
  Sink& sink = TheSink();
  if (!sink.refused) {
    sink.refused = true;
    LogWarning("the analytics log " + sink.file.string() + " is not a regular file; events are not kept");
  }
  throw AnalyticsError(sink.file.string() + " is not a regular file");
}

// One write of the whole line, so that lines never interleave; a line that only partly reached a
// full disk is cut off again, so the log stays one JSON object per line. O_NONBLOCK makes opening a
// FIFO return at once; what was opened is then looked at, not the name, so nothing can be swapped
// in between.
void Append(const std::string& line) {
  int fd = ::open(LogFile().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0 && errno == ENXIO) Refuse();  // a FIFO nobody reads
  if (fd < 0) Fail("cannot open", errno);
  struct stat before {};
  bool sized = ::fstat(fd, &before) == 0;
  if (!sized || !S_ISREG(before.st_mode)) {
    ::close(fd);
    Refuse();
  }
  ssize_t written = ::write(fd, line.data(), line.size());
  if (written == static_cast<ssize_t>(line.size())) {
    ::close(fd);
    return;
  }
  int error = written < 0 ? errno : ENOSPC;
  if (written > 0 && ::ftruncate(fd, before.st_size) != 0) {
    // The broken line stays; there is nothing more to try.
  }
  ::close(fd);
  Fail("cannot write to", error);
}

void Log(std::string_view name, nlohmann::ordered_json params) {
  if (LogFile().empty()) return;
  Append(EventLine(name, std::move(params)));
}

}  // namespace

void Analytics::setDataDirectory(const std::filesystem::path& directory) {
  LogFile() = directory.empty() ? std::filesystem::path() : directory / "analytics.jsonl";
}

void Analytics::logEvent(std::string_view name) { Log(name, nlohmann::ordered_json::object()); }

void Analytics::logEvent(std::string_view name, std::string_view parameter, int value) {
  nlohmann::ordered_json params;
  params[std::string(parameter)] = value;
  Log(name, std::move(params));
}

}  // namespace engine
