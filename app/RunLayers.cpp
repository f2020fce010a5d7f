/*
 * Puts a run's own layers on an engine and starts the run. AddRunLayers builds them and returns
 * pointers to the ones that are used again later, while the engine owns them all. StartRun comes
 * second, since it takes the tape player that AddRunLayers may have made, and the layers are then
 * in place when the first scene loads.
 */
#include "app/RunLayers.h"

#include "Script/SceneIndex.h"
#include "app/Bot.h"
#include "app/DesktopControls.h"
#include "app/ModeShortcut.h"
#include "app/Monkey.h"
#include "app/ReplayControl.h"
#include "app/ReplayRun.h"
#include "app/RunStats.h"
#include "app/Tape.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/OutsideAnswers.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ThreadPool.h"

namespace app {

namespace {

// Copies the preferences and tables as they stand when the layers are added, so it has to run
// before play changes them. It leaves header.game unset, which is how StartRun tells a whole run
// from a single game.
RecordingHeader RunHeader(engine::Engine& engine, const Options& options) {
  RecordingHeader header;
  header.gameVersion = SIREN_VERSION;
  header.contentHash = ContentHash();
  header.seed = options.seed;
  header.mode = options.mode;
  header.screenWidth = engine::Screen::width();
  header.screenHeight = engine::Screen::height();
  header.prefs = engine.prefs().all();
  header.tables = TablesOf(engine.prefs());
  header.startedAt = engine.time().startedAt;
  return header;
}

}  // namespace

RunLayers AddRunLayers(engine::Engine& engine, const Options& options, std::optional<Recording> replay,
                       const std::filesystem::path& dataDir) {
  engine::Engine::Scope adding(engine);
  RunLayers layers;
  // Goes in before the recorder, whose constructor reaches this layer through
  // OutsideAnswers::get() to set its observer.
  engine::OutsideAnswers& answers = engine.addSystem(std::make_unique<engine::OutsideAnswers>());
  if (replay) answers.setReplaying();
  // Every game goes on tape, so it can be watched again; --record writes the whole run as well.
  layers.recorder = &engine.addSystem(std::make_unique<TapeRecorder>(engine, RunHeader(engine, options), options.bot));
  // Built from the recorder's game tape, so it can only follow the recorder.
  layers.replays = &engine.addSystem(std::make_unique<ReplayControl>(
      layers.recorder->game(), dataDir, options.headless ? ReplayDrawing::None : ReplayDrawing::Window));
  if (replay) layers.player = &engine.addSystem(std::make_unique<TapePlayer>(std::move(*replay)));
  engine.addSystem(std::make_unique<engine::ThreadPool>());
  // Nobody can press an ad's close button in a headless run, so its cards close themselves.
  engine.addSystem(std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{.closeItself = options.headless}));
  layers.stats = &engine.addSystem(std::make_unique<RunStats>());
  // Mode 0 is a real mode, so only a negative value means that none was asked for.
  if (options.mode >= 0) engine.addSystem(std::make_unique<ModeShortcut>(options.mode));
  if (options.monkey) layers.monkey = &engine.addSystem(std::make_unique<Monkey>(*options.monkey));
  engine.addSystem(std::make_unique<DesktopControls>());
  if (options.bot) engine.addSystem(std::make_unique<Bot>());
  return layers;
}

void StartRun(engine::Engine& engine, const Options& options, const TapePlayer* replay) {
  content::SceneSettings settings = content::SceneSettings::FromBuild();
  settings.locationUrl = options.locationUrl;
  content::RegisterScenes(engine, settings);
  // A single game's tape starts in its play scene; a whole run's tape starts at the startup scene,
  // like a run without a tape.
  if (replay && replay->header().game) {
    LoadGameStart(engine, *replay->header().game, settings);
  } else {
    engine.loadSceneNow(kSceneStartup);
  }
}

}  // namespace app
