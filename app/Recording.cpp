/*
 * Turns a recording into bytes and reads it back, refusing whatever breaks the format. The Put and
 * Read functions are mirror images: the bytes carry no field names, so both sides must visit the
 * same fields in the same order and widths. RecordingWriter is opened, given frames and finished;
 * its encoder appends to a buffer that flush() moves to the file. On the way in, ReadRecording
 * loads the file and ParseRecording checks the end mark and checksum before it reads header and
 * frames. Read functions pass false upward while the Reader keeps the reason and offset.
 */
#include "app/Recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "Script/SceneIndex.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Assets.h"
#include "engine/platform/DataFile.h"

namespace app {

namespace {
// Neither array ends in a zero byte, so sizeof gives exactly the 8 and 4 bytes that stand in the
// file.
constexpr char kMagic[8] = {'S', 'I', 'R', 'E', 'N', 'R', 'E', 'C'};
constexpr char kEnd[4] = {'E', 'N', 'D', '!'};
constexpr size_t kStartSize = sizeof kMagic + sizeof(uint16_t);
// The mark, the frame count and the checksum: 4 + 4 + 8 = 16 bytes. With the 10 bytes of the
// start, nothing under 26 bytes can be a recording.
constexpr size_t kEndSize = sizeof kEnd + sizeof(uint32_t) + sizeof(uint64_t);
constexpr size_t kMaxText = 4096;
constexpr uint32_t kMaxKeys = 4096;
constexpr uint32_t kMaxTables = 16;
constexpr uint32_t kMaxRows = 65536;
constexpr uint8_t kEmptyCell = 0, kWholeCell = 1, kRealCell = 2;
constexpr int kMaxScreenSide = 16384;
constexpr float kMaxFrameTime = 10.0f;
constexpr float kStickReach = 1.001f;  // a unit vector, give or take its rounding
// The frame flags are single bits. A new one needs its data written in EncodeFrame, counted in
// EncodedFrameSize and read in ReadFrame, at the same place in the record.
constexpr uint8_t kHasSticks = 1;
constexpr uint8_t kHasAnswers = 2;
constexpr uint8_t kHasScreen = 4;
constexpr size_t kMaxRandomState = 16u << 10;
constexpr uint16_t kMaxHeldEvents = 128;
constexpr double kMaxClock = 1e12;  // seconds: far beyond any run, and exact in a double
constexpr float kMaxTimeScale = 100.0f;
// Kind, finger, x, y, code and value: 22 bytes. It must match PutEvent and ReadEvent, as the room
// checks and EncodedFrameSize count on it.
constexpr size_t kEventSize = 1 + 8 + 4 + 4 + 1 + 4;
constexpr size_t kFlushAt = 64u << 10;
// Larger than any content file may be; a larger one stops the game anyway.
constexpr uint64_t kMaxContentBytes = 16u << 20;

constexpr uint64_t kFnvStart = kChecksumStart;
// Takes the hash so far and returns it carried on, so hashing pieces one after the other gives the
// same result as hashing them joined. The encoder's running checksum and the single pass in
// ParseRecording agree because of this.
uint64_t Fnv(uint64_t hash, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

// Reads values off the bytes up to `end`, remembering where the first failure happened.
class Reader {
 public:
  // Keeps a reference, so the string must outlive the reader, and end must not lie past its size.
  Reader(const std::string& bytes, size_t end) : bytes_(bytes), end_(end) {}
  template <class T>
  bool get(T& value) {
    // at_ never passes end_, so this difference cannot wrap around. A failed read leaves at_ where
    // it was.
    if (end_ - at_ < sizeof value) return fail("the recording ends in the middle of a value");
    // Values follow each other without padding, so one may start at any address; memcpy allows
    // that where a cast pointer would not.
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool finite(float& value) {
    if (!get(value)) return false;
    return std::isfinite(value) || fail("a number is not a finite one");
  }
  bool text(std::string& out) { return blob<uint16_t>(out, kMaxText); }
  // A byte count of type N and that many bytes, at most `most`.
  template <class N>
  bool blob(std::string& out, size_t most) {
    N n = 0;
    if (!get(n)) return false;
    // Both checks come before the copy, so a damaged count can neither ask for more than `most`
    // bytes nor read past the end.
    if (n > most) return fail("a text is longer than a recording allows");
    if (end_ - at_ < n) return fail("the recording ends in the middle of a text");
    out.assign(bytes_.data() + at_, n);
    at_ += n;
    return true;
  }
  // Whether `count` records of `size` bytes each can still follow.
  bool room(size_t count, size_t size) {
    // Dividing avoids the overflow that count * size could have. With 50 bytes left and records of
    // 22, 50 / 22 = 2, so a count of 3 is refused. size must not be 0. Callers ask this before
    // they resize a vector to a count from the file.
    return count <= (end_ - at_) / size || fail("a count is larger than what follows it");
  }
  bool fail(std::string reason, size_t at) {
    // Only the first failure is kept, as it is the one nearest the cause. The result is false in
    // every case, so a caller can return the call itself.
    if (error_.reason.empty()) {
      error_.reason = std::move(reason);
      error_.offset = at;
    }
    return false;
  }
  bool fail(std::string reason) { return fail(std::move(reason), at_); }
  // The first failure was a format version this game does not read.
  void markOtherFormat() { error_.otherFormat = true; }
  bool atEnd() const { return at_ == end_; }
  size_t offset() const { return at_; }
  const RecordingError& error() const { return error_; }

 private:
  const std::string& bytes_;
  size_t end_;
  size_t at_ = 0;
  RecordingError error_;
};

// The magic and the format version, which say how to read everything after them.
bool ReadStart(Reader& r) {
  char magic[sizeof kMagic];
  for (char& c : magic) {
    if (!r.get(c)) return false;
  }
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) return r.fail("this is not a Siren City recording", 0);
  uint16_t version = 0;
  if (!r.get(version)) return false;
  // Marked before either refusal below, so that the caller can tell another format from damage.
  if (version != kRecordingVersion) r.markOtherFormat();
  if (version >= 1 && version < kRecordingVersion) {
    static const char* const kWithout[] = {"without a checksum", "without the leaderboard and the achievements",
                                           "without where a game starts"};
    // Indexed by version - 1: format 3 takes kWithout[2]. Raising kRecordingVersion therefore
    // needs one more entry in the list.
    return r.fail("the recording has format " + std::to_string(version) +
                      ", which an older version of the game wrote " + kWithout[version - 1] +
                      "; this game reads format " + std::to_string(kRecordingVersion) + " only",
                  sizeof kMagic);
  }
  if (version != kRecordingVersion) {
    return r.fail("the recording has format " + std::to_string(version) + ", this game reads format " +
                      std::to_string(kRecordingVersion),
                  sizeof kMagic);
  }
  return true;
}

bool ReadEvent(Reader& r, engine::InputEvent& e) {
  using Kind = engine::InputEvent::Kind;
  uint8_t kind = 0;
  size_t at = r.offset();
  if (!r.get(kind) || !r.get(e.finger) || !r.finite(e.position.x) || !r.finite(e.position.y) || !r.get(e.code) ||
      !r.finite(e.value)) {
    return false;
  }
  // The range is checked on the plain number, before it becomes a Kind.
  if (kind > static_cast<uint8_t>(engine::InputEvent::kLastKind)) return r.fail("an input event of unknown kind", at);
  e.kind = static_cast<Kind>(kind);
  // The number of codes this kind of event has; 255 stands for a kind whose code is not checked.
  const uint8_t codes = e.kind == Kind::Key             ? static_cast<uint8_t>(engine::Key::Count)
                        : e.kind == Kind::GamepadButton ? static_cast<uint8_t>(engine::GamepadButton::Count)
                        : e.kind == Kind::GamepadAxis   ? static_cast<uint8_t>(engine::GamepadAxis::Count)
                                                        : uint8_t{255};
  // The second test is needed for the unchecked kinds: a code of 255 would otherwise fail as 255
  // >= 255.
  if (e.code >= codes && codes != 255) return r.fail("an input event names a key, button or axis there is not", at);
  return true;
}

bool ReadPref(Reader& r, std::map<std::string, engine::PrefValue>& prefs) {
  std::string key;
  uint8_t type = 0;
  size_t at = r.offset();
  if (!r.text(key) || !r.get(type)) return false;
  // The map holds one value per key, so a repeated key would silently replace the first value.
  if (prefs.count(key)) return r.fail("a stored key appears twice", at);
  if (type == 0) {
    int32_t v = 0;
    if (!r.get(v)) return false;
    prefs[key] = static_cast<int>(v);
  } else if (type == 1) {
    float v = 0;
    if (!r.finite(v)) return false;
    prefs[key] = v;
  } else {
    return r.fail("a stored key has an unknown type");
  }
  return true;
}

bool ReadCell(Reader& r, engine::TableCell& cell) {
  uint8_t type = 0;
  size_t at = r.offset();
  if (!r.get(type)) return false;
  if (type == kEmptyCell) {
    cell = std::monostate{};
  } else if (type == kWholeCell) {
    int64_t v = 0;
    if (!r.get(v)) return false;
    cell = v;
  } else if (type == kRealCell) {
    double v = 0;
    if (!r.get(v)) return false;
    // The offset skips the type byte and points at the number itself.
    if (!std::isfinite(v)) return r.fail("a number is not a finite one", at + 1);
    cell = v;
  } else {
    return r.fail("a table cell has an unknown type", at);
  }
  return true;
}

// Serves both the size in the header and a change of size in a frame, so the two have the same
// limits.
bool ReadScreen(Reader& r, ScreenSize& size) {
  size_t at = r.offset();
  if (!r.get(size.width) || !r.get(size.height)) return false;
  if (size.width < 1 || size.height < 1 || size.width > kMaxScreenSide || size.height > kMaxScreenSide) {
    return r.fail("the recorded screen size is not a real one", at);
  }
  return true;
}

bool ReadTable(Reader& r, std::map<std::string, RecordedTable>& tables) {
  std::string name;
  uint8_t columns = 0;
  uint32_t rows = 0;
  size_t at = r.offset();
  if (!r.text(name)) return false;
  if (tables.count(name)) return r.fail("a table appears twice", at);
  at = r.offset();
  if (!r.get(columns)) return false;
  if (columns < 1 || columns > engine::kMaxTableColumns)
    return r.fail("a table has a number of columns no table has", at);
  at = r.offset();
  if (!r.get(rows)) return false;
  if (rows > kMaxRows) return r.fail("a table holds more rows than a store keeps", at);
  // A cell takes at least its type byte, so a row takes at least `columns` bytes: 100 rows of 3
  // columns need 300 bytes or more. The width was checked to be 1 or more, so room() does not
  // divide by 0.
  if (!r.room(rows, columns)) return false;
  RecordedTable& table = tables[name];
  table.columns = columns;
  table.rows.resize(rows);
  for (engine::TableRow& row : table.rows) {
    for (uint8_t c = 0; c < columns; ++c) {
      if (!ReadCell(r, row[c])) return false;
    }
  }
  return true;
}

bool ReadClockValue(Reader& r, double& value) {
  size_t at = r.offset();
  if (!r.get(value)) return false;
  // A NaN fails both comparisons, so it is refused without a test of its own.
  return (value >= 0.0 && value <= kMaxClock) || r.fail("a clock reading of the game's start is not a real one", at);
}

// Like ReadClockValue, for the f32 fields and with the caller's limit: 10 for the two frame times,
// 100 for the time scale.
bool ReadShortTime(Reader& r, float& value, float most) {
  size_t at = r.offset();
  if (!r.get(value)) return false;
  return (value >= 0.0f && value <= most) || r.fail("a clock reading of the game's start is not a real one", at);
}

// The chain stops at the first bad field, and its order is the order in which PutGameStart writes
// the clock.
bool ReadClock(Reader& r, engine::GameTime& t) {
  return ReadClockValue(r, t.frameTime) && ReadClockValue(r, t.physicsTime) && ReadClockValue(r, t.unscaledTime) &&
         ReadShortTime(r, t.delta, kMaxFrameTime) && ReadShortTime(r, t.unscaledDelta, kMaxFrameTime) &&
         ReadShortTime(r, t.scale, kMaxTimeScale) && r.get(t.frames) && r.get(t.physicsSteps);
}

bool ReadGameStart(Reader& r, GameStart& g) {
  if (!r.get(g.startedAt) || !ReadClock(r, g.clock)) return false;
  size_t at = r.offset();
  if (!r.blob<uint32_t>(g.randomState, kMaxRandomState)) return false;
  // A temporary generator tries the text, so a bad state is found while reading and the reader
  // changes no generator in use.
  if (!engine::RandomGenerator().setState(g.randomState)) {
    return r.fail("the random generator's state at the game's start is not one", at);
  }
  uint16_t held = 0;
  at = r.offset();
  if (!r.get(held)) return false;
  if (held > kMaxHeldEvents) return r.fail("more input is held at the game's start than there is to hold", at);
  if (!r.room(held, kEventSize)) return false;
  g.heldInput.resize(held);
  for (engine::InputEvent& e : g.heldInput) {
    if (!ReadEvent(r, e)) return false;
  }
  return true;
}

// Also reads the moment the run started, which PutTables writes behind the last table.
bool ReadTables(Reader& r, RecordingHeader& h) {
  uint32_t count = 0;
  size_t at = r.offset();
  if (!r.get(count)) return false;
  if (count > kMaxTables) return r.fail("the recording holds more tables than a store has", at);
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadTable(r, h.tables)) return false;
  }
  return r.get(h.startedAt);
}

bool ReadResult(Reader& r, GameResult& result) {
  size_t at = r.offset();
  if (!r.get(result.score) || !r.get(result.time) || !r.get(result.level)) return false;
  // The time lies behind the 4 bytes of the score, hence at + 4.
  return (std::isfinite(result.time) && result.time >= 0.0f) || r.fail("the game's time is not a real one", at + 4);
}

// A whole run from its launch, or one game from the load of its play scene.
bool ReadStartScene(Reader& r, RecordingHeader& h) {
  uint8_t scene = 0;
  size_t at = r.offset();
  if (!r.get(scene)) return false;
  // A whole run has nothing more in its header: game stays unset and result keeps its defaults.
  if (scene == 0) return true;
  if (scene != kSceneSearchAndDestroy && scene != kSceneSurvival) {
    return r.fail("the recording starts in a scene that is neither the launch nor a game", at);
  }
  // Filled on the side and moved into the header at the end, so h.game is set only when the start
  // and the result were both read in full.
  GameStart game;
  game.scene = scene;
  if (!ReadGameStart(r, game) || !ReadResult(r, h.result)) return false;
  h.game = std::move(game);
  return true;
}

bool ReadHeader(Reader& r, RecordingHeader& h) {
  int32_t mode = 0, w = 0, hgt = 0;
  uint32_t prefCount = 0;
  if (!r.text(h.gameVersion) || !r.get(h.contentHash) || !r.get(h.seed)) return false;
  size_t at = r.offset();
  if (!r.get(mode)) return false;
  if (mode < -1 || mode > 1) return r.fail("the recorded mode is neither none, 0 nor 1", at);
  ScreenSize screen;
  if (!ReadScreen(r, screen)) return false;
  w = screen.width;
  hgt = screen.height;
  at = r.offset();
  if (!r.get(prefCount)) return false;
  // The keys are added to the map one by one, so this limit and the end of the bytes bound the
  // work and no room check is needed.
  if (prefCount > kMaxKeys) return r.fail("the recording holds more stored keys than a store has", at);
  h.mode = mode;
  h.screenWidth = w;
  h.screenHeight = hgt;
  for (uint32_t i = 0; i < prefCount; ++i) {
    if (!ReadPref(r, h.prefs)) return false;
  }
  return ReadTables(r, h) && ReadStartScene(r, h);
}

bool ReadSticks(Reader& r, StickValues& s) {
  uint8_t move = 0, fire = 0;
  size_t at = r.offset();
  if (!r.finite(s.x) || !r.finite(s.z) || !r.get(move) || !r.get(fire)) return false;
  // finite() has already refused a NaN, which would slip through these comparisons.
  if (std::fabs(s.x) > kStickReach || std::fabs(s.z) > kStickReach)
    return r.fail("a stick is pushed past its edge", at);
  s.move = move != 0;
  s.fire = fire != 0;
  return true;
}

bool ReadAnswers(Reader& r, std::vector<std::string>& answers) {
  uint8_t count = 0;
  // Even an empty answer takes the 2 bytes of its length, which gives the least size to check the
  // count against.
  if (!r.get(count) || !r.room(count, sizeof(uint16_t))) return false;
  answers.resize(count);
  for (std::string& answer : answers) {
    if (!r.text(answer)) return false;
  }
  return true;
}

bool ReadFrame(Reader& r, RecordedFrame& f) {
  uint8_t flags = 0;
  uint16_t count = 0;
  size_t at = r.offset();
  if (!r.get(f.delta) || !r.get(flags)) return false;
  // Written as a negated range so that a NaN, for which both comparisons are false, is refused
  // too.
  if (!(f.delta >= 0.0f && f.delta <= kMaxFrameTime)) return r.fail("a frame time is not a real one", at);
  // An unknown bit may announce data of unknown length, after which the rest of the record could
  // not be found. The known bits add up to 7, so a flag of 8 is refused.
  if (flags & ~(kHasSticks | kHasAnswers | kHasScreen)) {
    return r.fail("a frame has flags this format does not know", at + 4);
  }
  if (flags & kHasSticks) {
    StickValues s;
    if (!ReadSticks(r, s)) return false;
    f.sticks = s;
  }
  if ((flags & kHasAnswers) && !ReadAnswers(r, f.answers)) return false;
  if (flags & kHasScreen) {
    ScreenSize size;
    if (!ReadScreen(r, size)) return false;
    f.screen = size;
  }
  if (!r.get(count) || !r.room(count, kEventSize)) return false;
  f.events.resize(count);
  for (engine::InputEvent& e : f.events) {
    if (!ReadEvent(r, e)) return false;
  }
  return true;
}

// The frames from the end of the header to the end mark, and the count the end mark gives.
bool ReadFrames(Reader& r, const std::string& bytes, std::vector<RecordedFrame>& frames) {
  // A frame takes at least 7 bytes (time, flags, event count), so each round moves forward or
  // fails, and the loop ends.
  while (!r.atEnd()) {
    RecordedFrame f;
    if (!ReadFrame(r, f)) return false;
    frames.push_back(std::move(f));
  }
  uint32_t count = 0;
  // The reader stops where the end mark begins, so the count is taken straight from the bytes
  // behind "END!". ParseRecording has made sure that they are there.
  std::memcpy(&count, bytes.data() + r.offset() + sizeof kEnd, sizeof count);
  if (count != frames.size()) {
    return r.fail("the end mark says the recording holds " + std::to_string(count) + " frames, but it holds " +
                  std::to_string(frames.size()));
  }
  return true;
}

}  // namespace

namespace {

// Callers name T so that the width comes from the format and not from the type of the argument.
template <class T>
void Put(std::string& out, T value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::string& out, const std::string& text) {
  // Cut to what Reader::text accepts: of a text of 5000 bytes, 4096 are kept, and the count gives
  // the 4096.
  const size_t n = std::min(text.size(), kMaxText);
  Put<uint16_t>(out, static_cast<uint16_t>(n));
  out.append(text.data(), n);
}

void PutEvent(std::string& out, const engine::InputEvent& e) {
  Put<uint8_t>(out, static_cast<uint8_t>(e.kind));
  Put<int64_t>(out, e.finger);
  Put<float>(out, e.position.x);
  Put<float>(out, e.position.y);
  Put<uint8_t>(out, e.code);
  Put<float>(out, e.value);
}

// The scene is not written here: PutHeader puts it in front, as ReadStartScene needs it to know
// whether this block follows.
void PutGameStart(std::string& out, const GameStart& g, const GameResult& result) {
  Put<int64_t>(out, g.startedAt);
  const engine::GameTime& t = g.clock;
  Put<double>(out, t.frameTime);
  Put<double>(out, t.physicsTime);
  Put<double>(out, t.unscaledTime);
  Put<float>(out, t.delta);
  Put<float>(out, t.unscaledDelta);
  Put<float>(out, t.scale);
  Put<uint64_t>(out, t.frames);
  Put<uint64_t>(out, t.physicsSteps);
  const size_t state = std::min(g.randomState.size(), kMaxRandomState);
  Put<uint32_t>(out, static_cast<uint32_t>(state));
  out.append(g.randomState.data(), state);
  const size_t held = std::min<size_t>(g.heldInput.size(), kMaxHeldEvents);
  Put<uint16_t>(out, static_cast<uint16_t>(held));
  for (size_t i = 0; i < held; ++i) PutEvent(out, g.heldInput[i]);
  Put<int32_t>(out, result.score);
  Put<float>(out, result.time);
  Put<int32_t>(out, result.level);
}

void PutCell(std::string& out, const engine::TableCell& cell) {
  if (const auto* whole = std::get_if<int64_t>(&cell)) {
    Put<uint8_t>(out, kWholeCell);
    Put<int64_t>(out, *whole);
  } else if (const auto* real = std::get_if<double>(&cell)) {
    Put<uint8_t>(out, kRealCell);
    Put<double>(out, *real);
  } else {
    Put<uint8_t>(out, kEmptyCell);
  }
}

void PutTables(std::string& out, const RecordingHeader& h) {
  Put<uint32_t>(out, static_cast<uint32_t>(h.tables.size()));
  for (const auto& [name, table] : h.tables) {
    PutText(out, name);
    // Brought into range before it becomes a single byte; a width of -1 would otherwise turn into
    // 255.
    const size_t columns = std::min<size_t>(static_cast<size_t>(std::max(table.columns, 0)), engine::kMaxTableColumns);
    Put<uint8_t>(out, static_cast<uint8_t>(columns));
    Put<uint32_t>(out, static_cast<uint32_t>(table.rows.size()));
    for (const engine::TableRow& row : table.rows) {
      for (size_t c = 0; c < columns; ++c) PutCell(out, row[c]);
    }
  }
  Put<int64_t>(out, h.startedAt);
}

void PutHeader(std::string& out, const RecordingHeader& h) {
  out.append(kMagic, sizeof kMagic);
  Put<uint16_t>(out, kRecordingVersion);
  PutText(out, h.gameVersion);
  Put<uint64_t>(out, h.contentHash);
  Put<uint64_t>(out, h.seed);
  Put<int32_t>(out, h.mode);
  Put<int32_t>(out, h.screenWidth);
  Put<int32_t>(out, h.screenHeight);
  Put<uint32_t>(out, static_cast<uint32_t>(h.prefs.size()));
  // The map is walked in key order, so equal headers give equal bytes.
  for (const auto& [key, value] : h.prefs) {
    PutText(out, key);
    if (const int* i = std::get_if<int>(&value)) {
      Put<uint8_t>(out, 0);
      Put<int32_t>(out, *i);
    } else {
      Put<uint8_t>(out, 1);
      Put<float>(out, std::get<float>(value));
    }
  }
  PutTables(out, h);
  // Scene 0 marks a whole run, so a GameStart needs a real play scene for its block to be read
  // back.
  Put<uint8_t>(out, static_cast<uint8_t>(h.game ? h.game->scene : 0));
  if (h.game) PutGameStart(out, *h.game, h.result);
}

// These two limits follow from the width of the counts in the file, one byte for answers and two
// for events. Size and encoding both go through them, so they cut a long list at the same place.
size_t AnswersOf(const RecordedFrame& f) { return std::min<size_t>(f.answers.size(), UINT8_MAX); }
size_t EventsOf(const RecordedFrame& f) { return std::min<size_t>(f.events.size(), UINT16_MAX); }

}  // namespace

// Adds up what EncodeFrame would write without writing it, so the two must change together. A
// frame with one event takes 4 + 1 + 2 + 22 = 29 bytes, and sticks add 10.
size_t EncodedFrameSize(const RecordedFrame& f) {
  size_t size = sizeof(float) + 1 + sizeof(uint16_t) + EventsOf(f) * kEventSize;
  if (f.sticks) size += 2 * sizeof(float) + 2;
  if (const size_t answers = AnswersOf(f)) {
    size += 1;
    for (size_t i = 0; i < answers; ++i) size += sizeof(uint16_t) + std::min(f.answers[i].size(), kMaxText);
  }
  if (f.screen) size += 2 * sizeof(int32_t);
  return size;
}

void EncodeFrame(const RecordedFrame& f, std::string& out) {
  const size_t answers = AnswersOf(f);
  Put<float>(out, f.delta);
  // The flag follows the number of answers: a frame without them has neither the bit nor a count
  // byte.
  Put<uint8_t>(out, static_cast<uint8_t>((f.sticks ? kHasSticks : 0) | (answers ? kHasAnswers : 0) |
                                         (f.screen ? kHasScreen : 0)));
  if (f.sticks) {
    Put<float>(out, f.sticks->x);
    Put<float>(out, f.sticks->z);
    Put<uint8_t>(out, f.sticks->move ? 1 : 0);
    Put<uint8_t>(out, f.sticks->fire ? 1 : 0);
  }
  if (answers) {
    Put<uint8_t>(out, static_cast<uint8_t>(answers));
    for (size_t i = 0; i < answers; ++i) PutText(out, f.answers[i]);
  }
  if (f.screen) {
    Put<int32_t>(out, f.screen->width);
    Put<int32_t>(out, f.screen->height);
  }
  const size_t events = EventsOf(f);
  Put<uint16_t>(out, static_cast<uint16_t>(events));
  for (size_t i = 0; i < events; ++i) PutEvent(out, f.events[i]);
}

void RecordingEncoder::header(const RecordingHeader& h) {
  // The buffer may hold earlier pieces or may have been emptied since, so only the bytes added
  // from here on go into the checksum.
  const size_t from = out_.size();
  PutHeader(out_, h);
  checksum_ = Fnv(checksum_, out_.data() + from, out_.size() - from);
}

void RecordingEncoder::frame(const RecordedFrame& f) {
  const size_t from = out_.size();
  EncodeFrame(f, out_);
  checksum_ = Fnv(checksum_, out_.data() + from, out_.size() - from);
  ++frames_;
}

// The records must be whole and `count` must be their exact number: end() writes the sum, and
// ReadFrames refuses a recording whose count differs.
void RecordingEncoder::frames(std::string_view records, uint32_t count) {
  out_.append(records);
  checksum_ = Fnv(checksum_, records.data(), records.size());
  frames_ += count;
}

void RecordingEncoder::end() {
  // Built aside so that the checksum takes in the mark and the frame count but not itself. Call it
  // once, after the last frame.
  std::string mark(kEnd, sizeof kEnd);
  Put<uint32_t>(mark, frames_);
  out_.append(mark);
  checksum_ = Fnv(checksum_, mark.data(), mark.size());
  Put<uint64_t>(out_, checksum_);
}

// A flush comes only once 64 KiB are reached, so the buffer has space for the frame that goes past
// that limit.
RecordingWriter::RecordingWriter() { pending_.reserve(2 * kFlushAt); }

// Closes the file without ending it. The end mark comes from finish(), so a recording dropped
// before that is refused as cut off.
RecordingWriter::~RecordingWriter() {
  if (fd_ >= 0) ::close(fd_);
}

// An existing file is emptied. The header goes only into the buffer here, so true means that the
// file is open, not that anything was written. Use a writer for one file: the encoder's checksum
// and frame count are not set back.
bool RecordingWriter::open(const std::string& path, const RecordingHeader& h) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  path_ = path;
  encoder_.header(h);
  return true;
}

void RecordingWriter::frame(const RecordedFrame& f) {
  // Frames given before open() or after finish() are dropped without a word.
  if (fd_ < 0) return;
  encoder_.frame(f);
  if (pending_.size() >= kFlushAt) flush();
}

bool RecordingWriter::finish() {
  // With no file open there is nothing to end, so a second call repeats the result of the first.
  if (fd_ < 0) return !failed_;
  encoder_.end();
  flush();
  // Some systems report a failed write only at the close. After an earlier failure the warning has
  // been given, so it is not repeated.
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    engine::LogWarning("cannot finish the recording " + path_ + " (" + std::strerror(errno) + ")");
  }
  fd_ = -1;
  return !failed_;
}

// Once a write has failed the file cannot be replayed, so the rest is not written; the game goes on.
void RecordingWriter::flush() {
  size_t done = 0;
  while (!failed_ && done < pending_.size()) {
    // A write may take only part of the bytes: if 40000 of 65600 go out, the next round offers the
    // other 25600. One interrupted by a signal is simply tried again.
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      // A write of 0 bytes sets no errno, so it is reported as a full disk.
      engine::LogWarning("cannot write the recording " + path_ + " (" + std::strerror(n < 0 ? errno : ENOSPC) +
                         "); the game goes on, but the recording will not be complete");
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Emptied after a failure as well; otherwise the buffer would grow for as long as the game goes
  // on.
  pending_.clear();
}

std::variant<Recording, RecordingError> ParseRecording(const std::string& bytes) {
  Reader start(bytes, bytes.size());
  // The start is checked before the end mark and checksum, since a file of another format may have
  // neither and would be reported as damaged.
  if (!ReadStart(start)) return start.error();
  // The size is tested first, as the subtraction behind it would wrap for a shorter file.
  if (bytes.size() < kStartSize + kEndSize ||
      std::memcmp(bytes.data() + bytes.size() - kEndSize, kEnd, sizeof kEnd) != 0) {
    return RecordingError{"the recording is cut off: its end mark is missing", bytes.size()};
  }
  // Everything before the last 8 bytes is covered, the end mark included. In a file of 1000 bytes
  // the checksum stands at 992 and the end mark at 984.
  const size_t checksumAt = bytes.size() - sizeof(uint64_t);
  uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + checksumAt, sizeof stored);
  if (Fnv(kFnvStart, bytes.data(), checksumAt) != stored) {
    return RecordingError{"checksum mismatch: the recording was changed or damaged after it was written", checksumAt};
  }
  // This reader ends at the end mark, so no frame can run into it. It begins at byte 0 again, and
  // ReadStart takes it past the magic and version.
  Reader r(bytes, bytes.size() - kEndSize);
  Recording rec;
  if (!ReadStart(r) || !ReadHeader(r, rec.header) || !ReadFrames(r, bytes, rec.frames)) return r.error();
  return rec;
}

std::variant<Recording, RecordingError> ReadRecording(const std::string& path) {
  auto opened = engine::DataFile::open(path, kMaxRecordingBytes);
  if (auto* problem = std::get_if<engine::FileProblem>(&opened)) return RecordingError{problem->reason, 0};
  engine::DataFile& file = std::get<engine::DataFile>(opened);
  // Only the first 10 bytes are read at this point, or fewer from a shorter file, so a large file
  // of another kind is refused without loading it.
  std::string bytes(std::min<uint64_t>(file.size(), kStartSize), '\0');
  if (!file.read(bytes.data(), bytes.size())) return RecordingError{"cannot be read", 0};
  Reader start(bytes, bytes.size());
  if (!ReadStart(start)) return start.error();
  if (!file.readRest(bytes)) return RecordingError{"cannot be read, or got shorter while it was read", bytes.size()};
  // The magic is checked once more in there, so bytes must hold the file from its first byte and
  // not just the rest.
  return ParseRecording(bytes);
}

uint64_t ContentHash() {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const char* name : {"tuning.json", "city.map", "texts.json"}) {
    auto read = engine::Assets::readText(name, kMaxContentBytes);
    const std::string* text = std::get_if<std::string>(&read);
    // A file that cannot be read adds only its separator below; the hash is still returned and no
    // error is raised.
    if (text) hash = Fnv(hash, text->data(), text->size());
    // A separator after each file: without it, moving text from the end of one file to the start
    // of the next would leave the hash the same. The order of the names counts as well.
    hash = (hash ^ 0xff) * 1099511628211ull;
  }
  return hash;
}

}  // namespace app
