#pragma once
// A game's input, frame by frame, in a small versioned file, so a run can be played back exactly.
//
// Layout (little-endian): "SIRENREC", u16 format version, the game's version and a hash of the
// content and tuning files, the seed, the --mode shortcut (-1 none), the screen size, the stored
// preferences at the start, then one record per frame: f32 frame time, u8 flags (1: the built-in
// driver's stick values follow as f32 x, f32 z, u8 move, u8 fire), u16 event count, events (u8 kind,
// i64 finger, f32 x, f32 y, u8 code, f32 value). The file ends with "END!" and the frame count, so a
// cut-off file is told from a finished one.
#include <cstdint>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Prefs.h"
#include "engine/platform/Input.h"

namespace app {

inline constexpr uint16_t kRecordingVersion = 1;

/// The driver's stick values of one frame.
struct StickValues {
  float x = 0.0f;
  float z = 0.0f;
  bool move = false;
  bool fire = false;
};

struct RecordingHeader {
  std::string gameVersion;
  uint64_t contentHash = 0;
  uint64_t seed = 1;
  int mode = -1;
  int screenWidth = 1280;
  int screenHeight = 720;
  std::map<std::string, engine::PrefValue> prefs;
};

struct RecordedFrame {
  float delta = 0.0f;
  std::optional<StickValues> sticks;
  std::vector<engine::InputEvent> events;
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

/// Writes a recording as the game runs; the file is complete once finish() has run.
class RecordingWriter {
 public:
  /// False when the file cannot be created.
  bool open(const std::string& path, const RecordingHeader& header);
  void frame(const RecordedFrame& frame);
  void finish();

 private:
  std::ofstream out_;
  uint32_t frames_ = 0;
};

/// Reads a whole recording; a damaged, cut-off or foreign file is refused with the byte offset.
std::variant<Recording, RecordingError> ReadRecording(const std::string& path);
/// Reads a recording from bytes (the fuzzer's way in).
std::variant<Recording, RecordingError> ParseRecording(const std::string& bytes);

/// A hash of the files that decide how the game plays: the car tuning, the city map and the texts.
uint64_t ContentHash();

}  // namespace app
