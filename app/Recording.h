#pragma once
// A game's input, frame by frame, in a small versioned file, so a run can be played back exactly.
//
// Format 3, little-endian throughout; a text is a u16 byte count and that many bytes (UTF-8, at
// most 4096):
//   header   "SIRENREC", u16 format version (3), text game version, u64 hash of the content and
//            tuning files, u64 seed, i32 --mode shortcut (-1 none, 0, 1), i32 screen width and
//            i32 height (1 to 16384), u32 count of stored keys (at most 4096), then each key: text
//            name, u8 type (0 integer, 1 float), i32 or f32 value (finite);
//            new in format 3: u32 count of the store's tables (at most 16), then each table: text
//            name, u8 column count (1 to 8), u32 row count (at most 65536), then each row's cells
//            in column order: u8 type (0 empty, 1 integer, 2 real) and for a value an i64 or an f64
//            (finite); then i64 the moment the run started, in seconds since 1970 (UTC), by which
//            the game dates the games and achievements it stores
//   frames   one record per frame: f32 frame time (0 to 10 s), u8 flags, then
//              flags & 1: the built-in driver's sticks: f32 x, f32 z (each -1 to 1), u8 move, u8 fire
//              flags & 2: answers from outside the game that this frame took (the location
//                         service's country code): u8 count, then each a text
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
#include <variant>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/platform/Input.h"

namespace app {

inline constexpr uint16_t kRecordingVersion = 3;
/// Far above any real recording: two hours of play at 60 frames a second with a few dozen input
/// events in every frame stay well below it.
inline constexpr uint64_t kMaxRecordingBytes = uint64_t{256} << 20;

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
};

struct RecordedFrame {
  float delta = 0.0f;
  std::optional<StickValues> sticks;
  std::vector<engine::InputEvent> events;
  /// Answers from outside the game that the frame took, in the order it took them.
  std::vector<std::string> answers;
};

struct Recording {
  RecordingHeader header;
  std::vector<RecordedFrame> frames;
};

/// Why a file is refused, and where in it.
struct RecordingError {
  std::string reason;
  uint64_t offset = 0;
};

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
  void put(const void* data, size_t size);
  template <class T>
  void put(T value) {
    put(&value, sizeof value);
  }
  void putText(const std::string& text);
  void putCell(const engine::TableCell& cell);
  void flush();

  int fd_ = -1;
  std::string path_;
  std::string pending_;  // bytes on their way to the file
  uint64_t checksum_ = 0;
  uint32_t frames_ = 0;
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
