#pragma once
// Application services of the device: screen sleep, frame pacing, the platform, a web opener.
// The settings and the opener belong to the current engine, as its scripts set them.
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { Android, IPhone, Desktop };

class Application {
 public:
  static constexpr int kNeverSleep = -1;

  static int sleepTimeout();
  static void setSleepTimeout(int value);
  static int vSyncCount();
  static void setVSyncCount(int count);
  /// Frames per second the windowed loop paces itself to; -1 means as fast as possible.
  static int targetFrameRate();
  static void setTargetFrameRate(int fps);
  static RuntimePlatform platform();
  /// Hands the address to the system's opener as a single argument, never through a shell.
  static void openUrl(const std::string& url);
  /// Replaces how addresses are opened (tests record them instead).
  static void setUrlOpener(std::function<void(const std::string&)> opener);
  /// Starts the system's opener for `url` (xdg-open), without a shell; false if it could not start.
  static bool spawnSystemOpener(const std::string& url);
  /// Flushes the standard streams and ends the process without running exit handlers: a worker
  /// still inside a web request at quit must not meet libraries that are being torn down.
  [[noreturn]] static void quit(int status);
};

}  // namespace engine
