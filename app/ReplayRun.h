#pragma once
// A game played again from its tape, in an engine of its own beside the player's.
//
// Why an engine of its own rather than the player's engine re-running the tape: the player's
// game is not touched at all while the replay runs, so the game-over panel, the class-wide game
// state and the managers that survive scene loads are exactly as they were when the player comes
// back, whatever happened after the tape ended (a rewarded video, Survival's level still counting
// up) and however the replay was watched. The replay's engine has its own world, clock, generator,
// input and memory copy of the store, no analytics log, no ad service and no network; what the
// scripts keep class-wide is swapped for the replay's own copy around every call into it.
#include <cstddef>
#include <functional>
#include <memory>

#include "Script/Manager/ClassWideState.h"
#include "app/Recording.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"

namespace engine {
class RenderSystem;
}

namespace app {

class TapePlayer;
struct GameStart;

/// Makes `engine` what it was when the game's play scene was loaded (the managers that outlive
/// scenes, the clock, the generator, the held input) and loads that scene, registered before.
void LoadGameStart(engine::Engine& engine, const GameStart& start, const content::SceneSettings& settings);

/// Whether the replay draws into the open window, or nothing (headless).
enum class ReplayDrawing { None, Window };

class ReplayRun {
 public:
  /// Builds the replay's engine as the game's was when its play scene loaded, and loads that scene.
  /// The tape must be a game's (its header has a GameStart) that this build can play. A run that
  /// had layers of its own (the benchmarks keep the car whole) adds them in `addLayers`, at the
  /// place they had among the others.
  ReplayRun(Recording tape, ReplayDrawing drawing, const std::function<void(engine::Engine&)>& addLayers = {});
  ~ReplayRun();
  ReplayRun(const ReplayRun&) = delete;
  ReplayRun& operator=(const ReplayRun&) = delete;

  /// Plays the next frame of the tape; false when none is left.
  bool step();
  /// Plays frames without drawing until the game's clock reaches `clock` or the tape ends.
  void runTo(double clock);
  /// As runTo, but gives up the thread once `seconds` of wall time are spent (after one frame at
  /// least), so that it can be done a slice at a time; true once there.
  bool runToWithin(double clock, double seconds);
  /// Takes the rest of the game from a later tape of it (see TapePlayer::extend).
  void extend(Recording later);
  /// Draws the replay as it is (a paused replay).
  void redraw();
  /// Plays `frames` frames of the tape, drawing only the last; with none to play, draws it as it is.
  void advance(int frames);
  /// The time the next frame of the tape lasts (0 at its end).
  float nextDelta() const;
  /// The renderer the replay draws with.
  engine::RenderSystem& renderer() { return *renderer_; }

  /// Frames played, and on the tape.
  size_t played() const;
  size_t frameCount() const;
  bool finished() const { return played() >= frameCount(); }
  /// The replay's game time (its engine's clock, carried on from the run the game was played in).
  double clock() const { return engine_->time().frameTime; }
  /// The game time since the play scene loaded.
  double sinceStart() const { return engine_->time().sinceSceneLoad; }
  /// The game's clock when its play scene loaded.
  double startClock() const { return startClock_; }
  engine::Engine& engine() { return *engine_; }

  /// The replay's engine made current with its own class-wide state, until the scope closes; the
  /// state it had before comes back then, and the replay's is kept for the next time.
  class Inside {
   public:
    explicit Inside(ReplayRun& run);
    ~Inside();
    Inside(const Inside&) = delete;
    Inside& operator=(const Inside&) = delete;

   private:
    ReplayRun& run_;
    ClassWideState outer_;
    engine::Engine::Scope scope_;
  };

 private:
  void build(Recording tape, ReplayDrawing drawing, const std::function<void(engine::Engine&)>& addLayers);

  ClassWideState state_;  // the replay's class-wide state while it is not inside
  std::unique_ptr<engine::Engine> engine_;
  TapePlayer* player_ = nullptr;
  engine::RenderSystem* renderer_ = nullptr;
  double startClock_ = 0.0;
};

}  // namespace app
