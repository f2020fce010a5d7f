#include "app/ReplayRun.h"

#include <chrono>
#include <limits>

#include "app/DesktopControls.h"
#include "app/Tape.h"
#include "content/SceneParts.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/platform/Input.h"
#include "engine/platform/OutsideAnswers.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ThreadPool.h"
#include "engine/render/RenderSystem.h"

namespace app {

namespace {

std::unique_ptr<engine::PreferenceStore> StoreOf(const RecordingHeader& header) {
  auto store = std::make_unique<engine::MemoryPreferenceStore>();
  for (const auto& [key, value] : header.prefs) {
    std::visit(
        [&, &k = key](auto v) {
          if constexpr (std::is_same_v<decltype(v), int>) {
            store->setInt(k, v);
          } else {
            store->setFloat(k, v);
          }
        },
        value);
  }
  // The tape let only the game's own tables through.
  for (const auto& [name, table] : header.tables) {
    if (const engine::TableLayout* layout = TableNamed(name)) {
      for (const engine::TableRow& row : table.rows) store->putRow(*layout, row);
    }
  }
  return store;
}

}  // namespace

void LoadGameStart(engine::Engine& engine, const GameStart& start, const content::SceneSettings& settings) {
  engine::Engine::Scope loading(engine);
  content::AddManagers(engine.world(), settings);
  const int64_t startedAt = engine.time().startedAt;
  engine.time() = start.clock;
  engine.time().startedAt = startedAt;
  engine.random().setState(start.randomState);
  for (const engine::InputEvent& e : start.heldInput) engine::Input::apply(e);
  engine.loadSceneNow(start.scene);
}

ReplayRun::Inside::Inside(ReplayRun& run)
    : run_(run), outer_(ClassWideState::Current()), scope_((run.state_.apply(), *run.engine_)) {}

ReplayRun::Inside::~Inside() {
  run_.state_ = ClassWideState::Current();
  outer_.apply();
}

ReplayRun::ReplayRun(Recording tape, ReplayDrawing drawing, const std::function<void(engine::Engine&)>& addLayers)
    : engine_(std::make_unique<engine::Engine>(tape.header.seed)) {
  Inside inside(*this);
  build(std::move(tape), drawing, addLayers);
}

// The replay's scripts still run their goodbyes (their OnDestroy) with the replay's state in place.
ReplayRun::~ReplayRun() {
  ClassWideState outer = ClassWideState::Current();
  state_.apply();
  engine_.reset();
  outer.apply();
}

// The layers in the order a game's run adds them (see main), less what only the player's run has:
// the recorder, the ad service, the driver and the shortcuts; the sticks the driver wrote come off
// the tape.
void ReplayRun::build(Recording tape, ReplayDrawing drawing, const std::function<void(engine::Engine&)>& addLayers) {
  engine::Engine& engine = *engine_;
  const RecordingHeader header = tape.header;
  engine.setPrefs(StoreOf(header));
  engine.time().startedAt = header.startedAt;
  engine::Screen::setSize(header.screenWidth, header.screenHeight);
  engine.addSystem(std::make_unique<engine::OutsideAnswers>()).setReplaying();
  player_ = &engine.addSystem(std::make_unique<TapePlayer>(std::move(tape)));
  engine.addSystem(std::make_unique<engine::ThreadPool>());
  engine.addSystem(std::make_unique<DesktopControls>());
  if (addLayers) addLayers(engine);
  // The window's renderer goes in before the layers' own (the null one, which then stays idle), so
  // every drawn thing registers with it; a replay makes no sound.
  if (drawing == ReplayDrawing::Window) {
    if (auto gl = engine::RenderSystem::createGl()) renderer_ = &engine.addSystem(std::move(gl));
  }
  content::AddEngineSystems(engine, true);
  if (!renderer_) renderer_ = engine.system<engine::RenderSystem>();
  const content::SceneSettings settings;  // a replay asks no one, so it needs no address
  content::RegisterScenes(engine, settings);
  startClock_ = header.game->clock.frameTime;
  LoadGameStart(engine, *header.game, settings);
}

bool ReplayRun::step() {
  if (finished()) return false;
  Inside inside(*this);
  const float delta = player_->nextDelta();
  engine::Input::beginFrame(delta);
  player_->injectNext();
  engine_->frame(delta);
  return true;
}

void ReplayRun::runTo(double clock) { runToWithin(clock, std::numeric_limits<double>::infinity()); }

bool ReplayRun::runToWithin(double clock, double seconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  renderer_->setDrawing(false);
  while (!finished() && engine_->time().frameTime < clock) {
    step();
    if (std::chrono::duration<double>(Clock::now() - start).count() >= seconds) break;
  }
  renderer_->setDrawing(true);
  return finished() || engine_->time().frameTime >= clock;
}

void ReplayRun::extend(Recording later) { player_->extend(std::move(later)); }

void ReplayRun::redraw() {
  Inside inside(*this);
  engine_->redraw();
}

void ReplayRun::advance(int frames) {
  if (frames <= 0 || finished()) {
    redraw();
    return;
  }
  renderer_->setDrawing(false);
  for (int i = 1; i < frames && !finished(); ++i) step();
  renderer_->setDrawing(true);
  if (!step()) redraw();
}

float ReplayRun::nextDelta() const { return player_->nextDelta(); }

size_t ReplayRun::played() const { return player_->played(); }
size_t ReplayRun::frameCount() const { return player_->frameCount(); }

}  // namespace app
