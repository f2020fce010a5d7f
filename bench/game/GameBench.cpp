// The whole game headless: loading a play scene, the bot playing each mode (its car kept whole so
// the game reaches the high levels), the cost of twice the traffic, memory over a 30-minute game,
// heap allocations per frame of steady play, and drawing a play-scene frame under a display.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Script/Manager/GamePlay.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "app/ReplayControl.h"
#include "app/ReplayRun.h"
#include "app/Tape.h"
#include "bench/DrawFigures.h"
#include "bench/game/AllocationCount.h"
#include "bench/game/GameRun.h"
#include "content/Systems.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/ChaseWatch.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

int PlaySceneOf(int mode) { return mode == bench::kSurvival ? kSceneSurvival : kSceneSearchAndDestroy; }

// A fresh engine per load, so the scene is built from nothing but the process's shared caches
// (the parsed city map, the templates); the first load in the process is reported on its own.
// range(1) is where the navigation mesh comes from (bench::NavMeshFrom): shipped with the game as
// on a first start, stored in the data directory by an earlier start, or baked.
void BM_LoadPlayScene(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const auto from = static_cast<bench::NavMeshFrom>(state.range(1));
  if (from == bench::NavMeshFrom::kDataDir) {
    bench::GameRun({.mode = mode, .navMesh = from}).engine().loadSceneNow(PlaySceneOf(mode));  // stores the mesh
  }
  double first = -1.0;
  for (auto _ : state) {
    bench::GameRun game({.mode = mode, .navMesh = from});
    game.engine().prefs().setInt(kKeyGameType, mode);
    auto start = Clock::now();
    game.engine().loadSceneNow(PlaySceneOf(mode));
    double took = Seconds(start);
    if (first < 0.0) first = took;
    state.SetIterationTime(took);
  }
  state.counters["first_load_ms"] = first * 1000.0;
}
BENCHMARK(BM_LoadPlayScene)
    ->ArgsProduct({{bench::kSearchAndDestroy, bench::kSurvival}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

// Game seconds per wall second of a whole bot game, from the start-up scene to far past level 10,
// started as a first start is (a fresh engine and data directory, the shipped mesh), with
// `range(1)` times the traffic; allocations are counted over the steady part after a minute.
constexpr double kGameSeconds = 240.0;
constexpr double kWarmUp = 60.0;

void BM_BotGame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int traffic = static_cast<int>(state.range(1));
  for (auto _ : state) {
    bench::GameRun game({.mode = mode, .trafficFactor = traffic});
    auto start = Clock::now();
    game.play(kWarmUp);
    uint64_t allocations = bench::AllocationCount();
    game.play(kGameSeconds - kWarmUp);
    double wall = Seconds(start);
    state.SetIterationTime(wall);
    state.counters["realtime_factor"] = kGameSeconds / wall;
    state.counters["ms_per_game_second"] = 1000.0 * wall / kGameSeconds;
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocations) / ((kGameSeconds - kWarmUp) * 60.0);
    state.counters["level"] = GamePlay::Level;
    state.counters["police"] = GamePlay::PoliceNumber;
    state.counters["objects"] = static_cast<double>(game.engine().world().objectCount());
  }
}
BENCHMARK(BM_BotGame)
    ->ArgsProduct({{bench::kSearchAndDestroy, bench::kSurvival}, {1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

// The contact checks' long form: bot games of seeds 1 to 5, three minutes or until the game is over,
// watched after every physics step for a car riding on or sunk into another for more than half a
// second, and for the player's car outside the play area. What was seen goes to stderr.
constexpr double kWatchedSeconds = 180.0;
constexpr int kWatchedSeeds = 5;

void BM_ChaseContacts(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int mounts = 0, outOfArea = 0;
    double longest = 0.0, survived = 0.0;
    for (int seed = 1; seed <= kWatchedSeeds; ++seed) {
      bench::GameRun game({.mode = mode, .seed = static_cast<uint64_t>(seed), .keepPlayerAlive = false});
      auto& watch = game.engine().addSystem(std::make_unique<test::ChaseWatch>(game.layout().playArea));
      game.play(kWatchedSeconds);
      const test::ChaseFaults& faults = watch.faults();
      mounts += faults.mounts;
      outOfArea += faults.outOfArea;
      longest = std::max(longest, static_cast<double>(faults.longestMount));
      survived += faults.secondsWatched;
      std::fprintf(stderr, "%s seed %d: %d mounts, %d out of the area, longest %.2f s, watched %.0f s\n",
                   mode == bench::kSurvival ? "Survival" : "Search and Destroy", seed, faults.mounts, faults.outOfArea,
                   faults.longestMount, faults.secondsWatched);
      for (const std::string& note : faults.notes) std::fprintf(stderr, "  %s\n", note.c_str());
    }
    state.counters["mounts"] = mounts;
    state.counters["out_of_area"] = outOfArea;
    state.counters["longest_mount_s"] = longest;
    state.counters["mean_seconds_watched"] = survived / kWatchedSeeds;
  }
}
BENCHMARK(BM_ChaseContacts)
    ->Arg(bench::kSearchAndDestroy)
    ->Arg(bench::kSurvival)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Heap allocations per frame in steady play: the last five minutes of a fifteen-minute bot game,
// when every pool has met the peak that the chase reaches.
void BM_SteadyPlayAllocations(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bench::GameRun game({.mode = mode});
    game.play(10.0 * 60.0);
    const uint64_t allocations = bench::AllocationCount();
    game.play(5.0 * 60.0);
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - allocations) / (5.0 * 60.0 * 60.0);
    state.counters["level"] = GamePlay::Level;
  }
}
BENCHMARK(BM_SteadyPlayAllocations)
    ->Arg(bench::kSearchAndDestroy)
    ->Arg(bench::kSurvival)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The instant replay of a five-minute game: its tape played again undrawn, in an engine of its
// own, from the play scene's start to 15 s before the wreck, all at once (the replay's engine and
// scene are built inside the measured time). This is the whole work; the replay desk spreads it
// over the frames from the game's loss to the press (BM_InstantReplayPress).
void BM_InstantReplayReach(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  bench::GameRun game({.mode = mode, .wreckAt = 5.0 * 60.0});
  const app::GameTape& tape = game.recorder().game();
  for (int frame = 0; !tape.whole() && frame < 60 * 60 * 7; ++frame) game.play(1.0 / 60.0);
  if (!tape.whole()) {
    state.SkipWithError("the game was not taped to its end");
    return;
  }
  auto read = app::ParseRecording(tape.image());
  if (!std::holds_alternative<app::Recording>(read)) {
    state.SkipWithError("the game's tape cannot be read");
    return;
  }
  const app::Recording& recording = std::get<app::Recording>(read);
  double reached = 0.0;
  double buildMs = 0.0;
  for (auto _ : state) {
    const auto start = Clock::now();
    app::ReplayRun replay(recording, app::ReplayDrawing::None, [&game](engine::Engine& e) { game.addKeeper(e); });
    buildMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    replay.runTo(tape.endClock() - 15.0);
    reached = replay.sinceStart();
  }
  // Of the time, what building the replay's engine and its play scene takes.
  state.counters["build_ms"] = buildMs / static_cast<double>(state.iterations());
  state.counters["game_seconds"] = tape.endClock() - recording.header.game->clock.frameTime;
  state.counters["reached_seconds"] = reached;
  state.counters["tape_kb"] = static_cast<double>(tape.image().size()) / 1024.0;
}
BENCHMARK(BM_InstantReplayReach)
    ->Arg(bench::kSearchAndDestroy)
    ->Arg(bench::kSurvival)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// What the player waits for at the replay desk of a five-minute game: the Replay button pressed
// range(1) frames after the game-over panel opened (the desk began making the replay ready as the
// game was lost, two seconds before), then back 5 s pressed after watching 6 s. The measured time
// is the Replay press; back_ms is the back press, longest_frame_ms the longest of the game's frames
// from its loss to the press.
void BM_InstantReplayPress(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  const int panelFrames = static_cast<int>(state.range(1));
  double backMs = 0.0;
  double longestMs = 0.0;
  for (auto _ : state) {
    bench::GameRun game({.mode = mode, .wreckAt = 5.0 * 60.0});
    auto& desk = game.engine().addSystem(
        std::make_unique<app::ReplayControl>(game.recorder().game(), std::filesystem::path(), app::ReplayDrawing::None,
                                             [&game](engine::Engine& e) { game.addKeeper(e); }));
    desk.setPreparing(true);  // as in a window
    const app::GameTape& tape = game.recorder().game();
    for (int frame = 0; !tape.whole() && frame < 60 * 60 * 7; ++frame) {
      const auto start = Clock::now();
      game.play(1.0 / 60.0);
      if (GamePlay::GameEnd) longestMs = std::max(longestMs, 1000.0 * Seconds(start));
    }
    if (!tape.whole()) {
      state.SkipWithError("the game was not taped to its end");
      return;
    }
    for (int i = 0; i < panelFrames; ++i) {
      const auto start = Clock::now();
      game.play(1.0 / 60.0);
      longestMs = std::max(longestMs, 1000.0 * Seconds(start));
    }
    engine::Engine::Scope scope(game.engine());
    auto start = Clock::now();
    desk.replayLastGame();
    state.SetIterationTime(Seconds(start));
    game.play(6.0);
    start = Clock::now();
    desk.back();
    backMs += 1000.0 * Seconds(start);
  }
  state.counters["back_ms"] = backMs / static_cast<double>(state.iterations());
  state.counters["longest_frame_ms"] = longestMs;
}
BENCHMARK(BM_InstantReplayPress)
    ->Args({bench::kSearchAndDestroy, 0})
    ->Args({bench::kSurvival, 0})
    ->Args({bench::kSurvival, 60})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Run it alone (--benchmark_filter=BM_LongGame) so the peak is this game's own.
void BM_LongGame(benchmark::State& state) {
  for (auto _ : state) {
    bench::GameRun game({.mode = bench::kSurvival});
    game.play(60.0);
    const double afterAMinute = bench::ResidentMb();
    const double objectsAfterAMinute = static_cast<double>(game.engine().world().objectCount());
    game.play(29.0 * 60.0);
    state.counters["rss_1min_mb"] = afterAMinute;
    state.counters["rss_30min_mb"] = bench::ResidentMb();
    state.counters["peak_rss_mb"] = bench::PeakResidentMb();
    state.counters["objects_1min"] = objectsAfterAMinute;
    state.counters["objects_30min"] = static_cast<double>(game.engine().world().objectCount());
    state.counters["routines_30min"] = static_cast<double>(game.engine().world().routineCount());
  }
}
BENCHMARK(BM_LongGame)->Unit(benchmark::kSecond)->Iterations(1);

// The drawing layer's late frame alone: two layers on either side of it (the renderer runs at order
// 1000) read this thread's CPU clock and the wall clock. The CPU time is the figure: building the
// frame and handing it to the driver. The wall time also holds the waits when the driver's queue
// is full (under Xvfb the driver thread rasterises in software) and is reported beside it. The
// buffer swap is outside the frame.
struct Mark {
  double cpu = 0.0;
  Clock::time_point wall;
};

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class Stopwatch : public engine::System {
 public:
  Stopwatch(Mark& mark, int order) : mark_(mark), order_(order) {}
  void lateFrame(float, float) override { mark_ = {ThreadCpuSeconds(), Clock::now()}; }
  int order() const override { return order_; }

 private:
  Mark& mark_;
  int order_;
};

void BM_DrawPlayScene(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("needs a display (run under Xvfb)");
    return;
  }
  auto window = engine::Window::open({1280, 720, false, "bench"});
  if (!window) {
    state.SkipWithError("no window");
    return;
  }
  {
    Mark before, after;
    bench::GameRun game({.mode = bench::kSurvival, .drawn = true});
    engine::RenderSystem& renderer = *game.engine().system<engine::RenderSystem>();
    game.engine().addSystem(std::make_unique<Stopwatch>(before, 999));
    game.engine().addSystem(std::make_unique<Stopwatch>(after, 1001));
    game.play(60.0);  // the chase is on: police, traffic, smoke and skid marks in view
    if (!renderer.drewFrame()) {
      state.SkipWithError("no GL 3.3 context");
      return;
    }
    double worst = 0.0, wall = 0.0;
    for (auto _ : state) {
      game.engine().frame(bench::kFrame);
      const double cpu = after.cpu - before.cpu;
      worst = std::max(worst, cpu);
      wall += std::chrono::duration<double>(after.wall - before.wall).count();
      state.SetIterationTime(cpu);
      window->swap();
    }
    state.counters["wall_ms"] = 1000.0 * wall / static_cast<double>(state.iterations());
    bench::ReportDrawFigures(state, renderer.stats());
    state.counters["worst_ms"] = worst * 1000.0;
  }
}
BENCHMARK(BM_DrawPlayScene)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(600);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code error;
  std::filesystem::remove_all(bench::DataDirectory(), error);
}
