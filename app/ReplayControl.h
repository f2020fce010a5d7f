#pragma once
// The run's replay desk: the game that just ended watched again from its tape or kept in the
// replays folder, and the kept games listed, watched and deleted. A replay plays in an engine of
// its own (see ReplayRun) and is drawn into the window under its control bar, which lives in the
// player's engine and is the only part of the player's screen shown and touched meanwhile.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "Script/GUI/ReplayDesk.h"
#include "app/ReplayFolder.h"
#include "app/ReplayRun.h"
#include "content/ReplayView.h"

class ReplayCamera;

namespace app {

class GameTape;

class ReplayControl : public ReplayDesk {
 public:
  /// How far back from its end the instant replay of a game starts, in seconds of game time.
  static constexpr double kInstantSeconds = 15.0;
  /// How far one press of the back button goes.
  static constexpr double kBackSeconds = 5.0;
  /// The wall time a frame gives to making the next replay's engine ready in the background.
  static constexpr double kSliceSeconds = 0.008;

  /// `tape` is the run's game tape; `dataDir` holds the replays folder (empty: none). A run with
  /// layers of its own (the benchmarks keep the car whole) gives them for the replays' engines.
  ReplayControl(const GameTape& tape, const std::filesystem::path& dataDir, ReplayDrawing drawing,
                std::function<void(engine::Engine&)> addLayers = {});
  ~ReplayControl() override;
  ReplayControl(const ReplayControl&) = delete;
  ReplayControl& operator=(const ReplayControl&) = delete;

  bool lastGameOnTape() const override;
  void replayLastGame() override;
  SaveState lastGameSaveState() const override;
  SaveState saveLastGame() override;
  std::vector<SavedReplay> savedReplays() override { return folder_.list(); }
  bool playSaved(const std::string& name) override;
  bool deleteSaved(const std::string& name) override { return folder_.remove(name); }
  bool watching() const override { return run_ != nullptr; }
  /// Whether the desk makes the next replay ready in the background (see next_). On by default in
  /// a window, whose frames are paced and have the time; off headless, where the frames run flat
  /// out and nobody waits at the buttons, so the work would only slow the run.
  void setPreparing(bool on);

  // The bar's buttons, also for keys and tests.
  void playPause();
  /// 0: half, 1: normal, 2: double speed.
  void setSpeed(int speed);
  /// Goes back kBackSeconds (not before the tape's start): the game is played again up to there.
  void back();
  /// 0: the game's follow camera, 1: from high above, 2: chasing the car.
  void setView(int view);
  /// Leaves the replay: the player's screen as it was.
  void close();

  /// The replay on screen, or nullptr.
  ReplayRun* run() { return run_.get(); }
  bool paused() const { return paused_; }
  int speed() const { return speed_; }
  int view() const { return view_; }

  void frame(float dt) override;
  void lateFrame(float dt, float alpha) override;
  void sceneUnloaded() override;
  /// After the player's interface is laid out and before the player's screen is drawn.
  int order() const override { return 900; }

 private:
  /// Shows `tape` from the game time `from` on (its start when earlier), with the bar.
  void open(Recording tape, double from, bool keepable);
  /// Builds the replay's engine again and plays it without drawing to `from`.
  void rebuild(double from);
  /// A slice more of the work that makes the next press quick (see next_).
  void prepareNext();
  /// Keeps next_ the last game's; false when it has nothing to play on this frame.
  bool prepareLastGame();
  /// The game time `next_` is being brought to.
  double nextGoal() const;
  void keys();
  void showState();
  void fitIntoWindow();

  const GameTape& tape_;
  ReplayFolder folder_;
  ReplayDrawing drawing_;
  std::function<void(engine::Engine&)> addLayers_;
  bool preparing_;
  // Keeping the last game: which game it was about and how it went.
  uint32_t savedGame_ = 0;
  SaveState save_ = SaveState::Unsaved;

  std::optional<Recording> watched_;  // kept for going back
  std::unique_ptr<ReplayRun> run_;
  // The engine the next replay starts from, played forward undrawn a slice each frame, short of
  // where it will be wanted: before watching, the last game's (its instant replay's start), from
  // the moment the game is lost; while watching, the one shown kept behind it by more than
  // kBackSeconds. A press then finds it almost there instead of playing the game from its start.
  std::unique_ptr<ReplayRun> next_;
  uint32_t nextGame_ = 0;           // the game on tape next_ was made for, before watching
  bool nextWhole_ = false;          // and whether from its whole tape, or the frames taped by its loss
  double nextSoFar_ = 0.0;          // the game time of that loss
  ReplayCamera* camera_ = nullptr;  // in the replay's world
  content::ReplayBar bar_;
  bool keepable_ = false;  // the instant replay of the last game, which the bar can keep
  bool paused_ = false;
  int speed_ = 1;
  int view_ = 0;
  double owed_ = 0.0;  // game time the replay is behind the wall clock at its speed
};

}  // namespace app
