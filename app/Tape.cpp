/*
 * Records a run's input frame by frame and plays it back. The recorder's observers collect events
 * and answers in pending_ while a frame runs; lateFrame completes it with the time, sticks and
 * screen size, passes it to the file and the game's tape, and empties it. The player goes the
 * other way: nextDelta gives the time, injectNext moves to the frame and feeds its input in, and
 * frame sets the sticks. LoadReplay refuses recordings that this build cannot play before a player
 * gets them.
 */
#include "app/Tape.h"

#include <ctime>

#include "Script/Controller/MyJoystick.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Records/StoredTables.h"
#include "Script/SceneIndex.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/OutsideAnswers.h"
#include "engine/platform/Screen.h"

namespace app {

namespace {

MyJoystick* Stick(const char* tag) {
  engine::GameObject* o = engine::Objects::FindWithTag(tag);
  return o ? o->getComponent<MyJoystick>() : nullptr;
}

ScreenSize CurrentScreen() { return {engine::Screen::width(), engine::Screen::height()}; }

bool IsPlayScene(int index) { return index == kSceneSearchAndDestroy || index == kSceneSurvival; }

}  // namespace

// screen_ starts at the size in the run's header, so the first frame notes a size only if it has
// changed since then.
TapeRecorder::TapeRecorder(engine::Engine& engine, const RecordingHeader& run, bool driverSticks, size_t tapeBytes)
    : run_(run), driverSticks_(driverSticks), game_(tapeBytes), screen_{run.screenWidth, run.screenHeight} {
  // The observers are set through static calls, so the engine being listened to has to be the
  // current one here.
  engine::Engine::Scope listening(engine);
  engine::Input::setObserver([this](const engine::InputEvent& e) { pending_.events.push_back(e); });
  engine::OutsideAnswers::get().setObserver([this](const std::string& a) { pending_.answers.push_back(a); });
}

// The engine owns the recorder and lets it go last but for the input it keeps (the answers' layer
// goes before it, with its observer).
TapeRecorder::~TapeRecorder() { engine::Input::setObserver(nullptr); }

// Only frames that end after this call reach the file, so it has to come before the first frame
// for the file to hold the whole run.
bool TapeRecorder::writeTo(const std::string& path) {
  file_.emplace();
  if (!file_->open(path, run_)) {
    // Without a file_, lateFrame skips the writing and finish reports success, so a failed open
    // does not stop the run or the game's tape.
    file_.reset();
    engine::LogWarning("cannot write the recording " + path);
    return false;
  }
  return true;
}

bool TapeRecorder::finish() { return !file_ || file_->finish(); }

// The moment a play scene starts from: everything its first frames depend on that is not in the
// scene itself.
void TapeRecorder::sceneLoading(int index) {
  // The menu found earlier belonged to the scene being left, so the next gameOverShown must look
  // again.
  lookedUp_ = false;
  menu_ = {};
  if (!IsPlayScene(index)) {
    game_.stop();
    return;
  }
  engine::Engine& engine = engine::Engine::current();
  // Starts from the run's header for the version, content and seed, then replaces what may have
  // changed since the run began, such as the coins and records of earlier games.
  RecordingHeader header = run_;
  header.mode = -1;
  header.screenWidth = engine::Screen::width();
  header.screenHeight = engine::Screen::height();
  header.prefs = engine.prefs().all();
  header.tables = TablesOf(engine.prefs());
  header.startedAt = engine.time().startedAt;
  GameStart start;
  start.scene = index;
  start.startedAt = static_cast<int64_t>(std::time(nullptr));
  start.clock = engine.time();
  // The generator's state is taken as well as the seed, because earlier scenes may have drawn
  // numbers from it.
  start.randomState = engine.random().state();
  // A key or touch already down has no press event on this tape, so it has to be part of the
  // start.
  start.heldInput = engine::Input::held();
  header.game = std::move(start);
  game_.start(std::move(header));
}

void TapeRecorder::lateFrame(float, float) {
  const engine::GameTime& t = engine::Engine::current().time();
  pending_.delta = t.unscaledDelta;
  fillSticks();
  const ScreenSize now = CurrentScreen();
  pending_.screen.reset();
  // The size goes on tape only in a frame where it changed; on the others the player leaves the
  // screen alone.
  if (now != screen_) pending_.screen = now;
  screen_ = now;
  if (file_) file_->frame(pending_);
  if (game_.taping()) {
    // The frame that finds the panel open closes the game's tape and is not added to it, though
    // the file has already received it. The closing call stores the result and the clock beside
    // the frames.
    if (gameOverShown()) {
      game_.close({GamePlay::Score, GamePlay::TimeRecord, GamePlay::Level}, t.frameTime);
    } else {
      game_.add(pending_);
    }
  }
  // Cleared only after both tapes have had the frame; otherwise its input would be recorded again
  // in the next one.
  pending_.events.clear();
  pending_.answers.clear();
}

void TapeRecorder::fillSticks() {
  pending_.sticks.reset();
  // Without the built-in driver the frame carries no stick values, and TapePlayer::frame then
  // leaves the sticks to the replayed input.
  if (!driverSticks_) return;
  StickValues values;
  if (MyJoystick* move = Stick(kTagMoveStick)) {
    values.x = move->inputVector.x;
    values.z = move->inputVector.z;
    values.move = move->Move != 0;
  }
  if (MyJoystick* fire = Stick(kTagShootStick)) values.fire = fire->Move != 0;
  pending_.sticks = values;
}

// The game is over for the tape once its game-over panel opens: what follows is the panel.
bool TapeRecorder::gameOverShown() {
  if (!lookedUp_) {
    // Set even when no menu is found, so a scene without one is searched once and not every frame.
    lookedUp_ = true;
    menu_ = engine::Engine::current().world().findComponent<MenuManager>();
  }
  return menu_ && menu_->GameOverMenu && menu_->GameOverMenu->activeSelf();
}

float TapePlayer::nextDelta() const { return finished() ? 0.0f : recording_.frames[next_].delta; }

// Advances next_, so nextDelta has to be asked first: with next_ at 5, both use frame 5, and
// afterwards next_ is 6. Past the end current_ is null and nothing is fed in.
void TapePlayer::injectNext() {
  current_ = finished() ? nullptr : &recording_.frames[next_++];
  if (!current_) return;
  // The size is set before the events, so they are applied on a screen of the size recorded for
  // this frame.
  if (current_->screen) engine::Screen::setSize(current_->screen->width, current_->screen->height);
  for (const engine::InputEvent& e : current_->events) engine::Input::apply(e);
  for (const std::string& answer : current_->answers) engine::OutsideAnswers::get().replay(answer);
}

// next_ stays where it is, which is why the later tape must begin with the same frames: after 200
// played frames, play goes on at index 200. current_ is dropped because it pointed into the
// replaced frames.
void TapePlayer::extend(Recording later) {
  recording_ = std::move(later);
  current_ = nullptr;
}

void TapePlayer::frame(float) {
  if (!current_ || !current_->sticks) return;
  const StickValues& s = *current_->sticks;
  if (MyJoystick* move = Stick(kTagMoveStick)) {
    // Only x and z are on tape, so y is set to 0. Move was stored as a yes or no and comes back as
    // 1 or 0.
    move->inputVector = {s.x, 0.0f, s.z};
    move->Move = s.move ? 1 : 0;
  }
  if (MyJoystick* fire = Stick(kTagShootStick)) fire->Move = s.fire ? 1 : 0;
}

namespace {

// Whether the recorded table is one this game keeps, with cells of the kinds its columns hold.
std::string TableProblem(const std::string& name, const RecordedTable& table) {
  const engine::TableLayout* layout = TableNamed(name);
  if (!layout) return "holds a table this game does not keep (" + name + ")";
  if (table.columns != static_cast<int>(layout->columns.size()))
    return "holds the table " + name + " in another layout";
  for (const engine::TableRow& row : table.rows) {
    for (size_t c = 0; c < layout->columns.size(); ++c) {
      const engine::TableColumn& column = layout->columns[c];
      // An empty cell fits only an optional column. Otherwise the cell must be an integer exactly
      // when the column is: text in an integer column gives false == true and is refused.
      const bool fits =
          std::holds_alternative<std::monostate>(row[c])
              ? column.optional
              : std::holds_alternative<int64_t>(row[c]) == (column.kind == engine::TableColumn::Kind::Integer);
      if (!fits) return "holds in the table " + name + " a row this game cannot read";
    }
  }
  return "";
}

}  // namespace

std::map<std::string, RecordedTable> TablesOf(const engine::PreferenceStore& store) {
  std::map<std::string, RecordedTable> tables;
  for (const engine::TableLayout* layout : StoredTables()) {
    const engine::TableRows& rows = store.rows(*layout);
    // Empty tables are left out, so a table missing from a recording is one that had no rows.
    if (rows.empty()) continue;
    tables[layout->name] = {static_cast<int>(layout->columns.size()), {rows.begin(), rows.end()}};
  }
  return tables;
}

const engine::TableLayout* TableNamed(const std::string& name) {
  for (const engine::TableLayout* layout : StoredTables()) {
    if (name == layout->name) return layout;
  }
  return nullptr;
}

// The version must match exactly, with no range of compatible ones. The reasons begin with "it
// was" so that a caller can put the file's name and a colon before them.
std::optional<std::string> Unplayable(const RecordingHeader& header) {
  if (header.gameVersion != SIREN_VERSION) {
    return "it was recorded by siren-city " + header.gameVersion + "; this is " + SIREN_VERSION;
  }
  if (header.contentHash != ContentHash()) {
    return "it was recorded with other car tuning, city map or texts than this game has";
  }
  return std::nullopt;
}

std::optional<Recording> LoadReplay(const std::string& path, std::string& refusal) {
  auto read = ReadRecording(path);
  if (auto* error = std::get_if<RecordingError>(&read)) {
    refusal = path + ": " + error->reason + " (at byte " + std::to_string(error->offset) + ")";
    return std::nullopt;
  }
  Recording& recording = std::get<Recording>(read);
  if (auto reason = Unplayable(recording.header)) {
    refusal = path + ": " + *reason;
    return std::nullopt;
  }
  // Comes after the version and content check, so a recording from another build is refused for
  // that reason and not for a table's layout.
  for (const auto& [name, table] : recording.header.tables) {
    if (std::string problem = TableProblem(name, table); !problem.empty()) {
      refusal = path + " " + problem;
      return std::nullopt;
    }
  }
  // recording is a reference into read, so it is not moved on return by itself; without std::move
  // every frame would be copied.
  return std::move(recording);
}

}  // namespace app
