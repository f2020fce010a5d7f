// siren-city: the game's entry point.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/DataDir.h"
#include "app/ModeShortcut.h"
#include "app/Monkey.h"
#include "app/RunStats.h"
#include "app/Options.h"
#include "app/Summary.h"
#include "content/City.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "content/Tuning.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Input.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/ThreadPool.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;

std::unique_ptr<engine::PreferenceStore> OpenPrefs(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return std::make_unique<engine::MemoryPreferenceStore>();
  return engine::SqlitePreferenceStore::Open(dataDir / "prefs.db");
}

void StartGame(engine::Engine& engine, const app::Options& options) {
  content::RegisterScenes(engine, {.locationUrl = options.locationUrl});
  engine.loadSceneNow(0);
}

int RunHeadless(engine::Engine& engine, const app::Options& options) {
  content::AddEngineSystems(engine, true);
  StartGame(engine, options);
  // --seconds counts frames, whatever the time scale, so a paused game still ends.
  long frames = options.seconds ? static_cast<long>(*options.seconds * 60.0 + 0.5) : -1;
  for (long i = 0; frames < 0 || i < frames; ++i) {
    engine::Input::beginFrame(kHeadlessFrame);
    engine.frame(kHeadlessFrame);
  }
  return 0;
}

// The window is the caller's, so that it (and its GL context) outlives the engine's renderer.
int RunWindowed(engine::Engine& engine, std::unique_ptr<engine::Window>& window, const app::Options& options) {
  window = engine::Window::open({options.width, options.height, options.fullscreen, "Siren City"});
  if (!window) return 1;
  auto gl = engine::RenderSystem::createGl();
  if (!gl) return 1;
  content::AddEngineSystems(engine, false);
  engine::RenderSystem& renderer = engine.addSystem(std::move(gl));
  StartGame(engine, options);
  int status = 0;
  engine::RunFrameLoop(engine, *window, [&] {
    const engine::GameTime& t = engine.time();
    if (!options.screenshot.empty() && renderer.drewFrame() && t.frameTime >= options.screenshotAt) {
      status = engine::captureScreenshot(options.screenshot) ? 0 : 1;
      return false;
    }
    // In a window --seconds counts wall time, so a paused game still ends.
    return !options.seconds || t.unscaledTime < *options.seconds;
  });
  return status;
}

}  // namespace

static int Run(int argc, char** argv) {
  app::Options options;
  if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;

  std::filesystem::path dataDir = app::ResolveDataDir(options.dataDir);
  engine::Analytics::setDataDirectory(dataDir);
  std::unique_ptr<engine::Window> window;
  engine::Engine engine(options.seed);
  engine.setPrefs(OpenPrefs(dataDir));
  if (options.printPrefs) {
    std::cout << app::PrefsJson(engine) << std::endl;
    return 0;
  }
  auto start = std::chrono::steady_clock::now();
  engine.addSystem(std::make_unique<engine::ThreadPool>());
  // Nobody can press an ad's close button in a headless run, so its cards close themselves.
  engine.addSystem(std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{.closeItself = options.headless}));
  app::RunStats& stats = engine.addSystem(std::make_unique<app::RunStats>());
  if (options.mode >= 0) engine.addSystem(std::make_unique<app::ModeShortcut>(options.mode));
  app::Monkey* monkey = options.monkey ? &engine.addSystem(std::make_unique<app::Monkey>(*options.monkey)) : nullptr;
  int status = options.headless ? RunHeadless(engine, options) : RunWindowed(engine, window, options);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (options.summary) std::cout << app::Summary(engine, stats, wall) << std::endl;
  if (monkey) std::cerr << "monkey: " << monkey->report() << std::endl;
  return status;
}

// Leaves through Application::quit, so a location lookup still running on a worker cannot race the
// process's teardown.
int main(int argc, char** argv) {
  int status = 1;
  try {
    status = Run(argc, argv);
  } catch (const content::CityMapError& error) {
    std::cerr << "siren-city: the city map cannot be read: " << error.what() << std::endl;
  } catch (const content::ContentError& error) {
    std::cerr << "siren-city: " << error.what() << std::endl;
  }
  engine::Application::quit(status);
}
