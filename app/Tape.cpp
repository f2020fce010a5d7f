#include "app/Tape.h"

#include "Script/Controller/MyJoystick.h"
#include "Script/Records/StoredTables.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/OutsideAnswers.h"

namespace app {

namespace {
MyJoystick* Stick(const char* tag) {
  engine::GameObject* o = engine::Objects::FindWithTag(tag);
  return o ? o->getComponent<MyJoystick>() : nullptr;
}
}  // namespace

bool TapeRecorder::start(const std::string& path, const RecordingHeader& header, bool driverSticks) {
  if (!writer_.open(path, header)) {
    engine::LogWarning("cannot write the recording " + path);
    return false;
  }
  driverSticks_ = driverSticks;
  engine::Input::setObserver([this](const engine::InputEvent& e) { pending_.events.push_back(e); });
  engine::OutsideAnswers::get().setObserver([this](const std::string& a) { pending_.answers.push_back(a); });
  return true;
}

void TapeRecorder::frameDone(engine::Engine&, float delta) {
  pending_.delta = delta;
  pending_.sticks.reset();
  if (driverSticks_) {
    StickValues values;
    if (MyJoystick* move = Stick(kTagMoveStick)) {
      values.x = move->inputVector.x;
      values.z = move->inputVector.z;
      values.move = move->Move != 0;
    }
    if (MyJoystick* fire = Stick(kTagShootStick)) values.fire = fire->Move != 0;
    pending_.sticks = values;
  }
  writer_.frame(pending_);
  pending_.events.clear();
  pending_.answers.clear();
}

bool TapeRecorder::finish() {
  engine::Input::setObserver(nullptr);
  engine::OutsideAnswers::get().setObserver(nullptr);
  return writer_.finish();
}

float TapePlayer::nextDelta() const { return finished() ? 0.0f : recording_.frames[next_].delta; }

void TapePlayer::injectNext() {
  current_ = finished() ? nullptr : &recording_.frames[next_++];
  if (!current_) return;
  for (const engine::InputEvent& e : current_->events) engine::Input::apply(e);
  for (const std::string& answer : current_->answers) engine::OutsideAnswers::get().replay(answer);
}

void TapePlayer::frame(float) {
  if (!current_ || !current_->sticks) return;
  const StickValues& s = *current_->sticks;
  if (MyJoystick* move = Stick(kTagMoveStick)) {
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

std::optional<Recording> LoadReplay(const std::string& path, std::string& refusal) {
  auto read = ReadRecording(path);
  if (auto* error = std::get_if<RecordingError>(&read)) {
    refusal = path + ": " + error->reason + " (at byte " + std::to_string(error->offset) + ")";
    return std::nullopt;
  }
  Recording& recording = std::get<Recording>(read);
  if (recording.header.gameVersion != SIREN_VERSION) {
    refusal = path + " was recorded by siren-city " + recording.header.gameVersion + "; this is " + SIREN_VERSION;
    return std::nullopt;
  }
  if (recording.header.contentHash != ContentHash()) {
    refusal = path + " was recorded with other car tuning, city map or texts than this game has";
    return std::nullopt;
  }
  for (const auto& [name, table] : recording.header.tables) {
    if (std::string problem = TableProblem(name, table); !problem.empty()) {
      refusal = path + " " + problem;
      return std::nullopt;
    }
  }
  return std::move(recording);
}

}  // namespace app
