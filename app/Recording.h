#pragma once
// A game's input, frame by frame, in a small versioned file, so a run can be played back exactly.
//
// Format 4, little-endian throughout; a text is a u16 byte count and that many bytes (UTF-8, at
// most 4096):
//   header   "SIRENREC", u16 format version (3), text game version, u64 hash of the content and
//            tuning files, u64 seed, i32 --mode shortcut (-1 none, 0, 1), i32 screen width and
//            i32 height (1 to 16384), u32 count of stored keys (at most 4096), then each key: text
//            name, u8 type (0 integer, 1 float), i32 or f32 value (finite), then
//            u32 count of the store's tables (at most 16), then each table: text name, u8 column
//            count (1 to 8), u32 row count (at most 65536), then each row's cells in column order:
//            u8 type (0 empty, 1 integer, 2 real) and for a value an i64 or an f64 (finite), then
//            i64 the moment the run started, in seconds since 1970 (UTC), by which the game dates
//            the games and achievements it stores, then
//            u8 the scene the tape starts in: 0 for a whole run from its launch, or 2 or 3 for one
//            game from the moment its play scene was loaded, which goes on with
//              i64 when the game started (seconds since 1970, UTC)
//              the engine's clock then: f64 frame time, f64 physics time, f64 unscaled time (each 0
//                to 1e12), f32 frame time, f32 unscaled frame time (each 0 to 10), f32 time scale
//                (0 to 100), u64 frames, u64 physics steps
//              u32 byte count (at most 16384) and the random generator's state as text
//              u16 count (at most 128) of events that hold the input held then (as below)
//              the result: i32 score, f32 time (finite, 0 or more), i32 level
//   frames   one record per frame: f32 frame time (0 to 10 s), u8 flags, then
//              flags & 1: the built-in driver's sticks: f32 x, f32 z (each -1 to 1), u8 move, u8 fire
//              flags & 2: answers from outside the game that this frame took (the location
//                         service's country code): u8 count, then each a text
//              flags & 4: the screen changed size before this frame: i32 width, i32 height (1 to
//                         16384)
//            then u16 event count and the events: u8 kind, i64 finger, f32 x, f32 y, u8 code
//            (a key, button or axis below its count), f32 value (positions and values finite)
//   end      "END!", u32 frame count, u64 checksum: FNV-1a (64 bits) of every byte before it.
// A reader refuses the file unless every check above holds: a cut-off file, a changed byte
// ("checksum mismatch") or a value out of its range is refused with the byte offset where it was
// found, a file of another format version with the reason. Later formats add fields behind a new
// version number; the checksum covers whatever they add.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"

namespace app {

inline constexpr uint16_t kRecordingVersion = 4;
/// Far above any real recording: two hours of play at 60 frames a second with a few dozen input
/// events in every frame stay well below it.
inline constexpr uint64_t kMaxRecordingBytes = uint64_t{256} << 20;
/// Where the checksum (FNV-1a, 64 bits) starts before the first byte.
inline constexpr uint64_t kChecksumStart = 14695981039346656037ull;

/// The driver's stick values of one frame.
struct StickValues {
  float x = 0.0f;
  float z = 0.0f;
  bool move = false;
  bool fire = false;
};

/// One of the store's tables as recorded: its width, and its rows with their cells in column order.
struct RecordedTable {
  int columns = 0;
  std::vector<engine::TableRow> rows;
  bool operator==(const RecordedTable&) const = default;
};

/// Where the tape of one game starts: the moment its play scene was loaded, part of the way through
/// a run. What the engine was then, that the game's first frames depend on, is kept with it.
struct GameStart {
  int scene = 0;                              // the play scene's build index
  int64_t startedAt = 0;                      // seconds since 1970, UTC: for the player's list, not for playing
  engine::GameTime clock;                     // as it was (since the scene's load 0, outside a physics step)
  std::string randomState;                    // engine::RandomGenerator::state()
  std::vector<engine::InputEvent> heldInput;  // engine::Input::held()
};

/// How the game ended, for the list of saved replays.
struct GameResult {
  int score = 0;
  float time = 0.0f;
  int level = 0;
};

struct RecordingHeader {
  std::string gameVersion;
  uint64_t contentHash = 0;
  uint64_t seed = 1;
  int mode = -1;
  int screenWidth = 1280;
  int screenHeight = 720;
  std::map<std::string, engine::PrefValue> prefs;
  std::map<std::string, RecordedTable> tables;
  int64_t startedAt = 0;
  /// Set for the tape of one game; a whole run from its launch has none.
  std::optional<GameStart> game;
  GameResult result;  // of the game, when there is one
};

/// A screen size, in pixels.
struct ScreenSize {
  int width = 0;
  int height = 0;
  bool operator==(const ScreenSize&) const = default;
};

struct RecordedFrame {
  float delta = 0.0f;
  std::optional<StickValues> sticks;
  std::vector<engine::InputEvent> events;
  /// Answers from outside the game that the frame took, in the order it took them.
  std::vector<std::string> answers;
  /// The screen's new size, when it changed before this frame (a resize, full screen switched).
  std::optional<ScreenSize> screen;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedFrame> frames;
};

/// Why a file is refused, and where in it.
struct RecordingError {
  std::string reason;
  uint64_t offset = 0;
  /// The file is a recording of another format version (not damage).
  bool otherFormat = false;
};

/// Turns a recording into its bytes, piece after piece, keeping the checksum of everything it
/// gave: a header, frames, the end.
class RecordingEncoder {
 public:
  explicit RecordingEncoder(std::string& out) : out_(out) {}
  void header(const RecordingHeader& header);
  void frame(const RecordedFrame& frame);
  /// Frame records encoded before (with EncodeFrame), `count` of them.
  void frames(std::string_view records, uint32_t count);
  /// The end mark, the frame count and the checksum.
  void end();

 private:
  std::string& out_;
  uint64_t checksum_ = kChecksumStart;
  uint32_t frames_ = 0;
};

/// The bytes of one frame record.
size_t EncodedFrameSize(const RecordedFrame& frame);
/// Appends one frame record to `out` as the file holds it.
void EncodeFrame(const RecordedFrame& frame, std::string& out);

/// Writes a recording as the game runs; the file is complete once finish() has run. A write the
/// medium refuses is warned about once, the first time; the game goes on.
class RecordingWriter {
 public:
  RecordingWriter();
  ~RecordingWriter();
  RecordingWriter(const RecordingWriter&) = delete;
  RecordingWriter& operator=(const RecordingWriter&) = delete;

  /// False when the file cannot be created.
  bool open(const std::string& path, const RecordingHeader& header);
  void frame(const RecordedFrame& frame);
  /// Ends and closes the file; false when any of it could not be written.
  bool finish();

 private:
  void flush();

  int fd_ = -1;
  std::string path_;
  std::string pending_;  // bytes on their way to the file
  RecordingEncoder encoder_{pending_};
  bool failed_ = false;
};

/// Reads a recording file. Anything but a regular file, and a file larger than kMaxRecordingBytes,
/// is refused before it is read; the format is checked before the rest is read.
std::variant<Recording, RecordingError> ReadRecording(const std::string& path);
/// Reads a recording from bytes (the fuzzer's way in).
std::variant<Recording, RecordingError> ParseRecording(const std::string& bytes);

/// A hash of the files that decide how the game plays: the car tuning, the city map and the texts.
uint64_t ContentHash();

}  // namespace app
