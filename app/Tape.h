#pragma once
// --record and --replay: the input of a run, frame by frame, on a tape.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/Recording.h"
#include "engine/core/System.h"

namespace engine {
class Engine;
}

namespace app {

/// Records a run: every input event the frame heard, every answer from outside the game it took,
/// and (for the built-in driver) the stick values it wrote.
class TapeRecorder {
 public:
  /// False (with a message) when the file cannot be written.
  bool start(const std::string& path, const RecordingHeader& header, bool driverSticks);
  /// After each frame.
  void frameDone(engine::Engine& engine, float delta);
  /// False when some of the recording could not be written (warned about when it happened).
  bool finish();

 private:
  RecordingWriter writer_;
  RecordedFrame pending_;
  bool driverSticks_ = false;
};

/// Plays a recording back: each frame gets its recorded time, events, answers and stick values.
class TapePlayer : public engine::System {
 public:
  explicit TapePlayer(Recording recording) : recording_(std::move(recording)) {}
  const RecordingHeader& header() const { return recording_.header; }
  bool finished() const { return next_ >= recording_.frames.size(); }
  size_t frameCount() const { return recording_.frames.size(); }
  /// The next frame's time; call before the input's frame starts.
  float nextDelta() const;
  /// The next frame's events made again, and its answers handed over; after the input's frame has
  /// started.
  void injectNext();
  /// Writes the recorded stick values where the built-in driver wrote them.
  void frame(float dt) override;

 private:
  Recording recording_;
  size_t next_ = 0;
  const RecordedFrame* current_ = nullptr;
};

/// Reads a recording for --replay and checks that this build can play it (its version, its
/// content, and tables this game keeps in the layout it keeps them); a message on refusal.
std::optional<Recording> LoadReplay(const std::string& path, std::string& refusal);

/// The store's tables as a recording's header carries them.
std::map<std::string, RecordedTable> TablesOf(const engine::PreferenceStore& store);
/// The game's table of that name, or nullptr.
const engine::TableLayout* TableNamed(const std::string& name);

}  // namespace app
