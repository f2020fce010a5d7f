/*
 * Runs the whole game for the benchmarks with a bot at the controls. The constructor picks the
 * navigation mesh's source, stacks the layers on a fresh engine, registers the scenes and loads
 * the start-up one; play then steps that engine in fixed frames. A keeper layer repairs the
 * player's car after physics steps, or wrecks it at a set time. The memory readings cover the
 * whole process, not one run.
 */
#include "bench/game/GameRun.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "Script/SceneIndex.h"
#include "app/Bot.h"
#include "app/DesktopControls.h"
#include "app/ModeShortcut.h"
#include "app/Tape.h"
#include "content/City.h"
#include "content/SceneParts.h"
#include "content/Systems.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/RigidBody.h"
#include "engine/platform/Assets.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/OutsideAnswers.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ThreadPool.h"
#include "engine/render/RenderSystem.h"

namespace bench {

namespace {

constexpr float kSinking = -1.0f;  // below the ground, on the way down to the -5 that ends a game

// After the physics layer has reported the step's contacts, the player's car is whole again; pushed
// into the water, it is back at its start before it sinks deep enough to count as lost.
class KeepPlayerAlive : public engine::System {
 public:
  explicit KeepPlayerAlive(double wreckAt) : wreckAt_(wreckAt) {}
  // The GamePlay found is kept until its scene unloads; in scenes without one, or before the
  // player exists, the step does nothing.
  void physicsStep(float) override {
    if (!game_) game_ = engine::Engine::current().world().findComponent<GamePlay>();
    if (!game_ || !game_->player) return;
    Car* car = game_->player->gameObject().getComponent<Car>();
    if (!car || car->MaxHealth <= 0.0f) return;
    // Zero or less means never wreck. Once the time since the scene load is reached, every step
    // holds Health at zero or below and skips the repair, so the game can end.
    if (wreckAt_ > 0.0 && engine::Engine::current().time().sinceSceneLoad >= wreckAt_) {
      car->Health = std::min(car->Health, 0.0f);
      return;
    }
    car->Health = car->MaxHealth;
    if (game_->player->position().y < kSinking && !game_->playerSpawnPos.empty() && game_->playerSpawnPos[0]) {
      const engine::Transform& start = *game_->playerSpawnPos[0];
      game_->player->setPositionAndRotation(start.position(), start.rotation());
      // Without this the car would keep its falling speed after the move.
      if (car->m_Rigidbody) car->m_Rigidbody->setVelocity(engine::Vec3(0.0f));
    }
  }
  void sceneUnloaded() override { game_ = {}; }

 private:
  double wreckAt_;
  engine::Ref<GamePlay> game_;
};

}  // namespace

// A factor of 1 keeps the route's own starts.
content::CityLayout CityWithTraffic(int factor) {
  content::CityLayout layout = content::City();
  for (content::TrafficRoute& route : layout.traffic) {
    const int points = static_cast<int>(route.points.size());
    const int slots = static_cast<int>(route.startPoints.size());
    if (points == 0 || slots == 0) continue;
    std::vector<int> starts;
    for (int s : route.startPoints) {
      // The extra cars sit evenly between a slot and the next one along the route.
      for (int k = 0; k < factor; ++k) starts.push_back((s + k * points / (slots * factor)) % points);
    }
    route.startPoints = std::move(starts);
  }
  return layout;
}

GameRun::GameRun(const GameSettings& settings)
    : settings_(settings),
      layout_(CityWithTraffic(settings.trafficFactor)),
      engine_(std::make_unique<engine::Engine>(settings.seed)) {
  const NavMeshFrom from = settings.navMesh;
  // Both directories are static settings that outlast a run, so each run sets both: kShipped has
  // the two, kDataDir only the data directory, kBake neither.
  engine::NavMeshSystem::setShippedDirectory(from == NavMeshFrom::kShipped ? engine::Assets::bakedDirectory()
                                                                           : std::filesystem::path());
  engine::NavMeshSystem::setCacheDirectory(from == NavMeshFrom::kBake ? std::filesystem::path() : DataDirectory());
  engine::Engine& e = *engine_;
  // Makes this engine the current one while its layers and first scene are built.
  engine::Engine::Scope adding(e);
  e.addSystem(std::make_unique<engine::OutsideAnswers>());
  app::RecordingHeader run;
  run.gameVersion = SIREN_VERSION;
  run.contentHash = app::ContentHash();
  run.seed = settings.seed;
  run.mode = settings.mode;
  run.screenWidth = engine::Screen::width();
  run.screenHeight = engine::Screen::height();
  recorder_ = &e.addSystem(std::make_unique<app::TapeRecorder>(e, run, true));
  e.addSystem(std::make_unique<engine::ThreadPool>());
  e.addSystem(std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{.closeItself = true}));
  e.addSystem(std::make_unique<app::ModeShortcut>(settings.mode));
  e.addSystem(std::make_unique<app::DesktopControls>());
  e.addSystem(std::make_unique<app::Bot>());
  if (settings.keepPlayerAlive) addKeeper(e);
  // Added first, so the game's objects register with it; the null renderer after it stays idle.
  if (auto gl = settings.drawn ? engine::RenderSystem::createGl() : nullptr) e.addSystem(std::move(gl));
  content::AddEngineSystems(e, true);
  content::RegisterScenes(e, {.locationUrl = "http://127.0.0.1:9"});
  // The scene builders hold this and read layout_, so the GameRun must stay where it is while its
  // engine can load scenes.
  e.registerScene(kSceneSearchAndDestroy, [this](engine::World& w) { content::BuildPlayScene(w, 0, layout_); });
  e.registerScene(kSceneSurvival, [this](engine::World& w) { content::BuildPlayScene(w, 1, layout_); });
  e.loadSceneNow(kSceneStartup);
}

// Also used on a replay's engine, so that the replayed car is repaired and wrecked by the same
// rule as in the taped game.
void GameRun::addKeeper(engine::Engine& engine) const {
  engine.addSystem(std::make_unique<KeepPlayerAlive>(settings_.wreckAt));
}

void GameRun::play(double seconds) {
  // Rounds to the nearest frame: a call for 1/60 s must give one frame even if the product falls
  // just under 1.
  const long frames = static_cast<long>(seconds * 60.0 + 0.5);
  for (long i = 0; i < frames; ++i) engine_->frame(kFrame);
}

std::filesystem::path DataDirectory() {
  // Made once, on the first call; the process id keeps benchmark processes running side by side
  // apart.
  static const std::filesystem::path directory = [] {
    std::filesystem::path d = std::filesystem::temp_directory_path() / ("siren-city-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return directory;
}

double ResidentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    // The second field is the resident size in pages: 25600 pages of 4096 bytes make 100 MB. An
    // unreadable file gives 0.
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux reports this in kilobytes. It is the process's high-water mark and never falls, so an
  // earlier benchmark's peak still shows.
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench
