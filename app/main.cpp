// siren-city: the game's entry point.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/DataDir.h"
#include "app/Options.h"
#include "app/Summary.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/ThreadPool.h"

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

std::unique_ptr<engine::PreferenceStore> OpenPrefs(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return std::make_unique<engine::MemoryPreferenceStore>();
  return engine::SqlitePreferenceStore::Open(dataDir / "prefs.db");
}

int RunHeadless(engine::Engine& engine, const app::Options& options) {
  // --seconds counts frames, whatever the time scale, so a paused game still ends.
  long frames = options.seconds ? static_cast<long>(*options.seconds * 60.0 + 0.5) : -1;
  for (long i = 0; frames < 0 || i < frames; ++i) engine.frame(kHeadlessFrame);
  return 0;
}

int Run(int argc, char** argv) {
  app::Options options;
  if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;

  std::filesystem::path dataDir = app::ResolveDataDir(options.dataDir);
  engine::Engine engine(options.seed);
  engine.setPrefs(OpenPrefs(dataDir));
  if (options.printPrefs) {
    std::cout << app::PrefsJson(engine) << std::endl;
    return 0;
  }
  if (!options.headless) {
    engine::LogWarning("this build has no window yet; run with --headless");
    return 2;
  }

  auto start = std::chrono::steady_clock::now();
  engine.addSystem(std::make_unique<engine::ThreadPool>());
  content::RegisterScenes(engine, {.locationUrl = options.locationUrl});
  engine.loadSceneNow(0);
  int status = RunHeadless(engine, options);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (options.summary) std::cout << app::Summary(engine, wall) << std::endl;
  return status;
}

}  // namespace

int main(int argc, char** argv) { engine::Application::quit(Run(argc, argv)); }
