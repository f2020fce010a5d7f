// siren-city: the game's entry point.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "Script/Language/lang.h"
#include "Script/Manager/GraphicsQuality.h"
#include "Script/Records/StoredTables.h"
#include "app/DataDir.h"
#include "app/FrameSeries.h"
#include "app/LastHandler.h"
#include "app/Monkey.h"
#include "app/Options.h"
#include "app/RunLayers.h"
#include "app/RunStats.h"
#include "app/Summary.h"
#include "app/Tape.h"
#include "content/City.h"
#include "content/Icon.h"
#include "content/Systems.h"
#include "content/Tuning.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Application.h"
#include "engine/platform/FrameLoop.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace {

constexpr float kHeadlessFrame = 1.0f / 60.0f;
// The window's icon, in pixels: what title bars and task switchers show; they scale it down.
constexpr int kWindowIconSize = 64;

std::unique_ptr<engine::PreferenceStore> OpenPrefs(const std::filesystem::path& dataDir) {
  if (dataDir.empty()) return std::make_unique<engine::MemoryPreferenceStore>();
  return engine::SqlitePreferenceStore::Open(dataDir / "prefs.db", StoredTables());
}

// A mistake in a content file stops the game before anything starts, with the file, the entry and
// the problem. The tuning and the city are kept once read; the text table, a few tens of kilobytes,
// is read again by the Language object.
void CheckContent() {
  content::GameTuning();
  content::City();
  TextTableResult texts = LoadTextTable("texts.json");
  if (auto* error = std::get_if<TextTableError>(&texts)) throw content::ContentError(error->message);
}

// The input of a run played back from a tape with --replay.
struct Tape {
  app::TapePlayer* player = nullptr;

  float delta(float live) const { return player ? player->nextDelta() : live; }
  void beforeFrame() const {
    if (player) player->injectNext();
  }
  bool over() const { return player && player->finished(); }
};

int RunHeadless(engine::Engine& engine, const app::Options& options, const Tape& tape) {
  // Nobody sits at a headless run: the rate button opens no browser.
  engine::Application::setUrlOpener([](const std::string&) {});
  content::AddEngineSystems(engine, true);
  app::StartRun(engine, options, tape.player);
  // --seconds counts frames, whatever the time scale, so a paused game still ends; a replay runs
  // as many frames as were recorded.
  long frames = options.seconds && !tape.player ? std::lround(*options.seconds * 60.0) : -1;
  for (long i = 0; (frames < 0 || i < frames) && !(tape.player && tape.over()); ++i) {
    float delta = tape.delta(kHeadlessFrame);
    engine::Input::beginFrame(delta);
    tape.beforeFrame();
    engine.frame(delta);
  }
  return 0;
}

// The window is the caller's, so that it (and its GL context) outlives the engine's renderer.
int RunWindowed(engine::Engine& engine, std::unique_ptr<engine::Window>& window, const app::Options& options,
                const Tape& tape) {
  window = engine::Window::open({options.width, options.height, options.fullscreen, "Siren City"});
  if (!window) return 1;
  engine::Bitmap icon = content::GameIcon().raster(kWindowIconSize);
  window->setIcon({icon.width, std::move(icon.rgba)});
  window->setLiveInput(!tape.player);
  auto gl = engine::RenderSystem::createGl();
  if (!gl) return 1;
  content::AddEngineSystems(engine, false);
  // A picture, a recording or a replay is made at the stored quality alone, never a stepped-down one.
  if (!options.screenshot.empty() || !options.record.empty() || tape.player) {
    GraphicsQuality::Current()->setAutomatic(false);
  }
  engine::RenderSystem& renderer = engine.addSystem(std::move(gl));
  if (auto series = app::FrameSeries::fromEnvironment()) engine.addSystem(std::move(series));
  app::StartRun(engine, options, tape.player);
  int status = app::kDone;
  bool shot = false;
  engine::FrameHooks hooks;
  hooks.delta = [&](float live) { return tape.delta(live); };
  hooks.beforeFrame = [&] { tape.beforeFrame(); };
  hooks.afterFrame = [&] {
    const engine::GameTime& t = engine.time();
    if (!options.screenshot.empty() && renderer.drewFrame() && t.frameTime >= options.screenshotAt) {
      shot = true;
      status = engine::captureScreenshot(options.screenshot) ? app::kDone : app::kOutputNotWritten;
      return false;
    }
    if (tape.over()) return false;
    // In a window --seconds counts wall time, so a paused game still ends.
    return !options.seconds || t.unscaledTime < *options.seconds;
  };
  engine::RunFrameLoop(engine, *window, hooks);
  if (!options.screenshot.empty() && !shot) {
    std::cerr << "siren-city: the run ended at " << engine.time().frameTime << " s of game time, before --at "
              << options.screenshotAt << "; no screenshot was written" << std::endl;
    return app::kOutputNotWritten;
  }
  return status;
}

}  // namespace

// A replay plays the recorded run: its seed, mode and screen, from its stored keys, with the sticks
// the built-in driver wrote coming off the tape.
std::optional<app::Recording> PrepareReplay(app::Options& options) {
  std::string refusal;
  auto recording = app::LoadReplay(options.replay, refusal);
  if (!recording) {
    std::cerr << "siren-city: cannot replay " << refusal << std::endl;
    return std::nullopt;
  }
  options.seed = recording->header.seed;
  options.mode = recording->header.mode;
  options.width = recording->header.screenWidth;
  options.height = recording->header.screenHeight;
  options.bot = false;
  return recording;
}

// The recording starts from the recorded keys and tables, at the recorded moment; a replay never
// writes over a player's settings.
bool RestorePrefs(engine::Engine& engine, const app::Recording& recording, const std::filesystem::path& dataDir) {
  if (!engine.prefs().all().empty() || !engine.prefs().tables().empty()) {
    std::cerr << "siren-city: --replay needs an empty --data-dir (it writes the recording's settings into "
              << dataDir.string() << "), or no --data-dir at all" << std::endl;
    return false;
  }
  engine.time().startedAt = recording.header.startedAt;
  engine.prefs().group([&] {
    // LoadReplay let only the game's own tables through.
    for (const auto& [name, table] : recording.header.tables) {
      const engine::TableLayout* layout = app::TableNamed(name);
      for (const engine::TableRow& row : table.rows) engine.prefs().putRow(*layout, row);
    }
    for (const auto& [key, value] : recording.header.prefs) {
      std::visit(
          [&, &k = key](auto v) {
            if constexpr (std::is_same_v<decltype(v), int>) {
              engine.prefs().setInt(k, v);
            } else {
              engine.prefs().setFloat(k, v);
            }
          },
          value);
    }
  });
  return true;
}

// --print-prefs and --print-records only read: they create, change and move nothing, and they work
// while a game runs.
int PrintStore(const app::Options& options) {
  engine::Engine engine(options.seed);
  std::filesystem::path dir = app::FindDataDir(options.dataDir);
  if (dir.empty()) {
    engine.setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
  } else {
    engine.setPrefs(engine::SqlitePreferenceStore::OpenToRead(dir / "prefs.db", StoredTables()));
  }
  std::cout << (options.printRecords ? app::RecordsJson(engine) : app::PrefsJson(engine)) << std::endl;
  return app::kDone;
}

static int Run(int argc, char** argv) {
  app::Options options;
  if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;
  if (options.printPrefs || options.printRecords) return PrintStore(options);
  CheckContent();
  std::optional<app::Recording> recording;
  if (!options.replay.empty() && !(recording = PrepareReplay(options))) return app::kRefused;

  // A replay without --data-dir keeps everything in memory.
  std::filesystem::path dataDir =
      recording && options.dataDir.empty() ? std::filesystem::path() : app::ResolveDataDir(options.dataDir);
  app::DataDirLock lock;
  if (std::string problem; !dataDir.empty() && !lock.take(dataDir, problem)) {
    std::cerr << "siren-city: " << problem << std::endl;
    return app::kRefused;
  }
  engine::NavMeshSystem::setCacheDirectory(dataDir);
  std::unique_ptr<engine::Window> window;
  engine::Engine engine(options.seed);
  // The run's engine is the current one throughout, even while a replay's engine, the newer, is
  // alive beside it (one is made ready while the game-over panel is up): the input between the
  // frames and the summary at the end are this game's.
  engine::Engine::Scope running(engine);
  engine.setPrefs(OpenPrefs(dataDir));
  engine::Analytics::setDataDirectory(dataDir);
  if (recording && !RestorePrefs(engine, *recording, dataDir)) return app::kRefused;
  if (!options.headless || recording) engine::Screen::setSize(options.width, options.height);
  auto start = std::chrono::steady_clock::now();
  app::RunLayers layers = app::AddRunLayers(engine, options, std::move(recording), dataDir);
  if (!options.record.empty() && !layers.recorder->writeTo(options.record)) return app::kOutputNotWritten;
  Tape tape{layers.player};
  int status = options.headless ? RunHeadless(engine, options, tape) : RunWindowed(engine, window, options, tape);
  // The game played on after a failed write; the recording it left cannot be replayed.
  if (!layers.recorder->finish() && status == app::kDone) status = app::kOutputNotWritten;
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (options.summary) std::cout << app::Summary(engine, *layers.stats, wall) << std::endl;
  if (layers.monkey) std::cerr << "monkey: " << layers.monkey->report() << std::endl;
  return status;
}

// Leaves through Application::quit, so a location lookup still running on a worker cannot race the
// process's teardown.
int main(int argc, char** argv) {
  app::InstallLastHandler();
  int status = app::RunGuarded([&] { return Run(argc, argv); });
  engine::Application::quit(status);
}
