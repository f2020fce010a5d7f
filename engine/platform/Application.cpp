#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {
// What the game's scripts set, each engine for itself: the start-up scene of one engine sets its
// own pacing and leaves another's alone.
struct State {
  int sleepTimeout = 0;
  int vSyncCount = 1;
  int targetFrameRate = -1;
  std::function<void(const std::string&)> opener;
};
State& state() { return Engine::current().state<State>(); }
}  // namespace

int Application::sleepTimeout() { return state().sleepTimeout; }
void Application::setSleepTimeout(int value) { state().sleepTimeout = value; }
int Application::vSyncCount() { return state().vSyncCount; }
void Application::setVSyncCount(int count) { state().vSyncCount = count; }
int Application::targetFrameRate() { return state().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { state().targetFrameRate = fps; }

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__)
  return RuntimePlatform::IPhone;
#else
  return RuntimePlatform::Desktop;
#endif
}

void Application::openUrl(const std::string& url) {
  if (state().opener) {
    state().opener(url);
  } else if (!spawnSystemOpener(url)) {
    LogWarning("could not open " + url);
  }
}

void Application::setUrlOpener(std::function<void(const std::string&)> opener) { state().opener = std::move(opener); }

bool Application::spawnSystemOpener(const std::string& url) {
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0) return false;
  // Reap it in the background so no zombie is left behind; the opener returns at once.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  return true;
}

void Application::quit(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace engine
