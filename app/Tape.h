#pragma once
// The input of a run, frame by frame, on tape: every game is taped in memory, --record writes the
// whole run into a file, and --replay (or a replay of a game) plays a tape back.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/GameTape.h"
#include "app/Recording.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

class MenuManager;
namespace engine {
class Engine;
}

namespace app {

/// Tapes the run: every input event the frame heard, every answer from outside the game it took,
/// a change of the screen's size and (for the built-in driver) the stick values it wrote. Each game
/// goes on a tape in memory from the load of its play scene until its game-over panel opens; with
/// a file, the whole run goes there too.
class TapeRecorder : public engine::System {
 public:
  /// Listens to `engine`'s input and answers from now on; `run` is the run's own header.
  TapeRecorder(engine::Engine& engine, const RecordingHeader& run, bool driverSticks,
               size_t tapeBytes = GameTape::kDefaultBytes);
  ~TapeRecorder() override;
  TapeRecorder(const TapeRecorder&) = delete;
  TapeRecorder& operator=(const TapeRecorder&) = delete;

  /// Writes the whole run into `path` as well; false (with a message) when it cannot be written.
  bool writeTo(const std::string& path);
  /// False when some of the file could not be written (warned about when it happened).
  bool finish();
  /// The tape of the game being played or just played.
  const GameTape& game() const { return game_; }

  void sceneLoading(int index) override;
  /// After everything else of the frame: what the frame heard, read, and became.
  void lateFrame(float dt, float alpha) override;
  int order() const override { return 2000; }

 private:
  void fillSticks();
  bool gameOverShown();

  RecordingHeader run_;
  bool driverSticks_;
  std::optional<RecordingWriter> file_;
  GameTape game_;
  RecordedFrame pending_;
  ScreenSize screen_;
  engine::Ref<MenuManager> menu_;
  bool lookedUp_ = false;  // once per scene: the game's panels live as long as it
};

/// Plays a recording back: each frame gets its recorded time, events, answers, screen size and
/// stick values.
class TapePlayer : public engine::System {
 public:
  explicit TapePlayer(Recording recording) : recording_(std::move(recording)) {}
  const RecordingHeader& header() const { return recording_.header; }
  bool finished() const { return next_ >= recording_.frames.size(); }
  size_t frameCount() const { return recording_.frames.size(); }
  /// Frames played so far.
  size_t played() const { return next_; }
  /// The next frame's time; call before the input's frame starts.
  float nextDelta() const;
  /// The next frame's events made again, its answers handed over and its screen size set; after
  /// the input's frame has started.
  void injectNext();
  /// Writes the recorded stick values where the built-in driver wrote them.
  void frame(float dt) override;
  /// Takes the rest of the game's frames, from a later tape of the same game whose first frames
  /// are the ones on this one; between frames.
  void extend(Recording later);

 private:
  Recording recording_;
  size_t next_ = 0;
  const RecordedFrame* current_ = nullptr;
};

/// Checks that this build can play the recording: made by this version with this content.
/// Returns the reason when it cannot, without the file's name.
std::optional<std::string> Unplayable(const RecordingHeader& header);
/// Reads a recording for --replay and checks that this build can play it (its version, its
/// content, and tables this game keeps in the layout it keeps them); a message on refusal.
std::optional<Recording> LoadReplay(const std::string& path, std::string& refusal);

/// The store's tables as a recording's header carries them.
std::map<std::string, RecordedTable> TablesOf(const engine::PreferenceStore& store);
/// The game's table of that name, or nullptr.
const engine::TableLayout* TableNamed(const std::string& name);

}  // namespace app
