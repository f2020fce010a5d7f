#include "app/ReplayControl.h"

#include <algorithm>
#include <cmath>

#include "Script/Camera/ReplayCamera.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Manager/TimeText.h"
#include "app/GameTape.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {

using engine::Input;
using engine::Key;

constexpr double kSpeeds[3] = {0.5, 1.0, 2.0};
// A slow machine never plays more than this many frames of the replay in one of its own: the
// replay falls behind rather than freezing the window.
constexpr int kMostFramesAtOnce = 8;
// How far short of its goal the engine made ready stops (see nextGoal).
constexpr double kNextShortOf = 0.5;

}  // namespace

ReplayControl::ReplayControl(const GameTape& tape, const std::filesystem::path& dataDir, ReplayDrawing drawing,
                             std::function<void(engine::Engine&)> addLayers)
    : tape_(tape),
      folder_(dataDir),
      drawing_(drawing),
      addLayers_(std::move(addLayers)),
      preparing_(drawing == ReplayDrawing::Window) {}

ReplayControl::~ReplayControl() = default;

// The game-over panel asks as it opens, in the frame whose end closes the game's tape.
bool ReplayControl::lastGameOnTape() const { return tape_.whole() || tape_.taping(); }

void ReplayControl::replayLastGame() {
  if (!tape_.whole() || watching()) return;
  auto read = ParseRecording(tape_.image());
  if (auto* problem = std::get_if<RecordingError>(&read)) {
    engine::LogWarning("the game's tape cannot be played: " + problem->reason);
    return;
  }
  open(std::move(std::get<Recording>(read)), tape_.endClock() - kInstantSeconds, true);
}

SaveState ReplayControl::lastGameSaveState() const {
  if (!lastGameOnTape() || !folder_.usable()) return SaveState::Unavailable;
  return savedGame_ == tape_.gameNumber() ? save_ : SaveState::Unsaved;
}

SaveState ReplayControl::saveLastGame() {
  const SaveState now = lastGameSaveState();
  if (now == SaveState::Unavailable || now == SaveState::Saved || !tape_.whole()) return now;
  savedGame_ = tape_.gameNumber();
  save_ = folder_.save(tape_.image(), tape_.header()) ? SaveState::Saved : SaveState::Failed;
  if (watching()) showState();
  return save_;
}

bool ReplayControl::playSaved(const std::string& name) {
  if (watching()) return false;
  std::string refusal;
  auto tape = folder_.load(name, refusal);
  if (!tape) {
    engine::LogWarning("cannot play the replay " + refusal);
    return false;
  }
  open(std::move(*tape), 0.0, false);
  return true;
}

void ReplayControl::open(Recording tape, double from, bool keepable) {
  // What was made ready is the last game's, to be given the end of its tape if it has not been
  // yet; of no use for a kept file.
  if (keepable) {
    prepareLastGame();
  } else {
    next_.reset();
  }
  watched_ = std::move(tape);
  keepable_ = keepable;
  paused_ = false;
  speed_ = 1;
  owed_ = 0.0;
  rebuild(from);
  content::ReplayBarActions actions;
  actions.back = [this] { back(); };
  actions.playPause = [this] { playPause(); };
  actions.speed = [this](int speed) { setSpeed(speed); };
  actions.camera = [this](int view) { setView(view); };
  actions.save = [this] { saveLastGame(); };
  actions.close = [this] { close(); };
  bar_ = content::BuildReplayBar(engine::Engine::current().world(), actions);
  if (auto* ui = engine::Engine::current().system<engine::UiSystem>()) ui->showOnly(bar_.canvas.get());
  if (drawing_ == ReplayDrawing::Window) {
    if (auto* renderer = engine::Engine::current().system<engine::RenderSystem>()) renderer->setInterfaceOnly(true);
  }
  showState();
}

// The replay's frames are the tape's, so going back means playing it again from its start: the
// engine is new (or the one made ready behind), the game is played undrawn to the moment, and the
// view the player chose stays.
void ReplayControl::rebuild(double from) {
  run_.reset();
  camera_ = nullptr;
  const double to = std::max(from, watched_->header.game->clock.frameTime);
  if (next_ && next_->clock() <= to) {
    run_ = std::move(next_);
  } else {
    next_.reset();
    run_ = std::make_unique<ReplayRun>(*watched_, drawing_, addLayers_);
  }
  run_->runTo(to);
  ReplayRun::Inside inside(*run_);
  camera_ = &content::AddReplayCamera(run_->engine().world());
  camera_->Show(static_cast<ReplayCamera::View>(view_));
}

void ReplayControl::close() {
  if (!watching()) return;
  engine::Engine& engine = engine::Engine::current();
  if (auto* ui = engine.system<engine::UiSystem>()) ui->showOnly(nullptr);
  if (auto* renderer = engine.system<engine::RenderSystem>()) renderer->setInterfaceOnly(false);
  if (bar_.root) engine.world().destroy(*bar_.root);
  bar_ = {};
  camera_ = nullptr;
  run_.reset();
  next_.reset();
  watched_.reset();
}

void ReplayControl::sceneUnloaded() {
  close();
  next_.reset();
}

void ReplayControl::setPreparing(bool on) {
  preparing_ = on;
  if (!on) next_.reset();
}

// One slice a frame, so no frame of the player's runs long; the engine itself is built in one.
void ReplayControl::prepareNext() {
  if (!preparing_) return;
  if (watching()) {
    if (!next_) {
      next_ = std::make_unique<ReplayRun>(*watched_, drawing_, addLayers_);
      return;
    }
  } else if (!prepareLastGame()) {
    return;
  }
  next_->runToWithin(nextGoal(), kSliceSeconds);
}

// Begun as the game is lost, two seconds before its panel opens, from the frames taped by then;
// given the rest once the tape is whole.
bool ReplayControl::prepareLastGame() {
  const bool whole = tape_.whole();
  if (!whole && !(tape_.taping() && GamePlay::GameEnd)) {
    next_.reset();
    return false;
  }
  if (next_ && nextGame_ == tape_.gameNumber()) {
    if (whole && !nextWhole_) {
      auto read = ParseRecording(tape_.image());
      if (!std::holds_alternative<Recording>(read)) {
        next_.reset();  // the Replay button says why
        return false;
      }
      next_->extend(std::move(std::get<Recording>(read)));
      nextWhole_ = true;
    }
    return true;
  }
  next_.reset();
  auto read = ParseRecording(whole ? tape_.image() : tape_.imageSoFar());
  if (!std::holds_alternative<Recording>(read)) return false;
  next_ = std::make_unique<ReplayRun>(std::move(std::get<Recording>(read)), drawing_, addLayers_);
  nextGame_ = tape_.gameNumber();
  nextWhole_ = whole;
  nextSoFar_ = engine::Engine::current().time().frameTime;
  return false;  // building it was this frame's work
}

// Short of the goal by more than the longest frame, so a press still plays the last frames to
// exactly where a replay built then would stop; a lost game's frames are taped up to its loss.
double ReplayControl::nextGoal() const {
  const double at =
      run_ ? run_->clock() - kBackSeconds : (nextWhole_ ? tape_.endClock() : nextSoFar_) - kInstantSeconds;
  return at - kNextShortOf;
}

void ReplayControl::playPause() {
  if (!watching()) return;
  // At the end, play means from the start of what was shown again.
  if (paused_ && run_->finished()) {
    rebuild(keepable_ ? tape_.endClock() - kInstantSeconds : 0.0);
    owed_ = 0.0;
  }
  paused_ = !paused_;
  showState();
}

void ReplayControl::setSpeed(int speed) {
  speed_ = std::clamp(speed, 0, 2);
  showState();
}

void ReplayControl::back() {
  if (!watching()) return;
  rebuild(run_->clock() - kBackSeconds);
  owed_ = 0.0;
  showState();
}

void ReplayControl::setView(int view) {
  view_ = std::clamp(view, 0, 2);
  if (camera_) {
    ReplayRun::Inside inside(*run_);
    camera_->Show(static_cast<ReplayCamera::View>(view_));
  }
  showState();
}

void ReplayControl::frame(float) {
  if (watching()) keys();
}

// The keyboard and gamepad focus works the bar's buttons as fingers and the mouse do; beside it,
// the back key leaves, C or the pad's north button shows the next view, and K or the pad's start
// button keeps the game.
void ReplayControl::keys() {
  using engine::GamepadButton;
  if (Input::escapePressed()) {
    close();
    return;
  }
  if (Input::getKeyDown(Key::C) || Input::getGamepadButtonDown(GamepadButton::North)) setView((view_ + 1) % 3);
  if (keepable_ && (Input::getKeyDown(Key::K) || Input::getGamepadButtonDown(GamepadButton::Start))) saveLastGame();
}

// The replay keeps to the wall clock at its speed, a frame of the tape at a time.
void ReplayControl::lateFrame(float, float) {
  prepareNext();
  if (!watching()) return;
  fitIntoWindow();
  int frames = 0;
  if (!paused_) {
    owed_ += engine::Engine::current().time().unscaledDelta * kSpeeds[speed_];
    double next = run_->nextDelta();
    while (next > 0.0 && owed_ >= next && frames < kMostFramesAtOnce) {
      owed_ -= next;
      ++frames;
      next = run_->nextDelta();  // the same for every frame of a run at a fixed rate
    }
    if (frames == kMostFramesAtOnce) owed_ = 0.0;
  }
  {
    ReplayRun::Inside inside(*run_);
    run_->advance(frames);
  }
  if (run_->finished()) paused_ = true;
  showState();
}

void ReplayControl::fitIntoWindow() {
  if (drawing_ != ReplayDrawing::Window) return;
  const engine::Vec2 window(engine::Screen::width(), engine::Screen::height());
  engine::Vec2 screen;
  {
    ReplayRun::Inside inside(*run_);
    screen = {engine::Screen::width(), engine::Screen::height()};
  }
  const float scale = std::min(window.x / screen.x, window.y / screen.y);
  const engine::Vec2 size = screen * scale;
  run_->renderer().setWindowArea(window, {(window - size) * 0.5f, size});
}

void ReplayControl::showState() {
  if (!bar_.root) return;
  if (bar_.pauseIcon) bar_.pauseIcon->gameObject().setActive(!paused_);
  if (bar_.playIcon) bar_.playIcon->gameObject().setActive(paused_);
  for (int i = 0; i < 3; ++i) {
    if (bar_.speeds[i]) bar_.speeds[i]->setEnabled(i == speed_);
    if (bar_.cameras[i]) bar_.cameras[i]->setEnabled(i == view_);
  }
  const SaveState save = keepable_ ? lastGameSaveState() : SaveState::Unavailable;
  if (bar_.saveButton) bar_.saveButton->setActive(save != SaveState::Unavailable);
  if (bar_.saveLook) bar_.saveLook->setActive(save == SaveState::Unsaved);
  if (bar_.savedLook) bar_.savedLook->setActive(save == SaveState::Saved);
  if (bar_.saveFailedLook) bar_.saveFailedLook->setActive(save == SaveState::Failed);
  if (!run_) return;
  if (bar_.clock) bar_.clock->setText(MinutesSeconds(std::max(0.0f, static_cast<float>(run_->sinceStart()))));
  if (bar_.progress && run_->frameCount() > 0) {
    bar_.progress->fillAmount = static_cast<float>(run_->played()) / static_cast<float>(run_->frameCount());
  }
}

}  // namespace app
