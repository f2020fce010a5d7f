#include "app/Recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/platform/Assets.h"
#include "engine/platform/DataFile.h"

namespace app {

namespace {
constexpr char kMagic[8] = {'S', 'I', 'R', 'E', 'N', 'R', 'E', 'C'};
constexpr char kEnd[4] = {'E', 'N', 'D', '!'};
constexpr size_t kStartSize = sizeof kMagic + sizeof(uint16_t);
constexpr size_t kEndSize = sizeof kEnd + sizeof(uint32_t) + sizeof(uint64_t);
constexpr size_t kMaxText = 4096;
constexpr uint32_t kMaxKeys = 4096;
constexpr uint32_t kMaxTables = 16;
constexpr uint32_t kMaxRows = 65536;
constexpr uint8_t kEmptyCell = 0, kWholeCell = 1, kRealCell = 2;
constexpr int kMaxScreenSide = 16384;
constexpr float kMaxFrameTime = 10.0f;
constexpr float kStickReach = 1.001f;  // a unit vector, give or take its rounding
constexpr uint8_t kHasSticks = 1;
constexpr uint8_t kHasAnswers = 2;
constexpr size_t kEventSize = 1 + 8 + 4 + 4 + 1 + 4;
constexpr size_t kFlushAt = 64u << 10;
// Larger than any content file may be; a larger one stops the game anyway.
constexpr uint64_t kMaxContentBytes = 16u << 20;

constexpr uint64_t kFnvStart = 14695981039346656037ull;
uint64_t Fnv(uint64_t hash, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  return hash;
}

// Reads values off the bytes up to `end`, remembering where the first failure happened.
class Reader {
 public:
  Reader(const std::string& bytes, size_t end) : bytes_(bytes), end_(end) {}
  template <class T>
  bool get(T& value) {
    if (end_ - at_ < sizeof value) return fail("the recording ends in the middle of a value");
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool finite(float& value) {
    if (!get(value)) return false;
    return std::isfinite(value) || fail("a number is not a finite one");
  }
  bool text(std::string& out) {
    uint16_t n = 0;
    if (!get(n)) return false;
    if (n > kMaxText) return fail("a text is longer than a recording allows");
    if (end_ - at_ < n) return fail("the recording ends in the middle of a text");
    out.assign(bytes_.data() + at_, n);
    at_ += n;
    return true;
  }
  // Whether `count` records of `size` bytes each can still follow.
  bool room(size_t count, size_t size) {
    return count <= (end_ - at_) / size || fail("a count is larger than what follows it");
  }
  bool fail(std::string reason, size_t at) {
    if (error_.reason.empty()) error_ = {std::move(reason), at};
    return false;
  }
  bool fail(std::string reason) { return fail(std::move(reason), at_); }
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
  if (version == 1 || version == 2) {
    const char* without = version == 1 ? "without a checksum" : "without the leaderboard and the achievements";
    return r.fail("the recording has format " + std::to_string(version) +
                      ", which an older version of the game wrote " + without + "; this game reads format " +
                      std::to_string(kRecordingVersion) + " only",
                  sizeof kMagic);
  }
  if (version != kRecordingVersion) {
    return r.fail("the recording has format " + std::to_string(version) + ", this game reads format " +
                      std::to_string(kRecordingVersion),
                  sizeof kMagic);
  }
  return true;
}

bool ReadPref(Reader& r, std::map<std::string, engine::PrefValue>& prefs) {
  std::string key;
  uint8_t type = 0;
  size_t at = r.offset();
  if (!r.text(key) || !r.get(type)) return false;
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
    if (!std::isfinite(v)) return r.fail("a number is not a finite one", at + 1);
    cell = v;
  } else {
    return r.fail("a table cell has an unknown type", at);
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

bool ReadHeader(Reader& r, RecordingHeader& h) {
  int32_t mode = 0, w = 0, hgt = 0;
  uint32_t prefCount = 0;
  if (!r.text(h.gameVersion) || !r.get(h.contentHash) || !r.get(h.seed)) return false;
  size_t at = r.offset();
  if (!r.get(mode)) return false;
  if (mode < -1 || mode > 1) return r.fail("the recorded mode is neither none, 0 nor 1", at);
  at = r.offset();
  if (!r.get(w) || !r.get(hgt)) return false;
  if (w < 1 || hgt < 1 || w > kMaxScreenSide || hgt > kMaxScreenSide) {
    return r.fail("the recorded screen size is not a real one", at);
  }
  at = r.offset();
  if (!r.get(prefCount)) return false;
  if (prefCount > kMaxKeys) return r.fail("the recording holds more stored keys than a store has", at);
  h.mode = mode;
  h.screenWidth = w;
  h.screenHeight = hgt;
  for (uint32_t i = 0; i < prefCount; ++i) {
    if (!ReadPref(r, h.prefs)) return false;
  }
  return ReadTables(r, h);
}

bool ReadEvent(Reader& r, engine::InputEvent& e) {
  using Kind = engine::InputEvent::Kind;
  uint8_t kind = 0;
  size_t at = r.offset();
  if (!r.get(kind) || !r.get(e.finger) || !r.finite(e.position.x) || !r.finite(e.position.y) || !r.get(e.code) ||
      !r.finite(e.value)) {
    return false;
  }
  if (kind > static_cast<uint8_t>(engine::InputEvent::kLastKind)) return r.fail("an input event of unknown kind", at);
  e.kind = static_cast<Kind>(kind);
  const uint8_t codes = e.kind == Kind::Key             ? static_cast<uint8_t>(engine::Key::Count)
                        : e.kind == Kind::GamepadButton ? static_cast<uint8_t>(engine::GamepadButton::Count)
                        : e.kind == Kind::GamepadAxis   ? static_cast<uint8_t>(engine::GamepadAxis::Count)
                                                        : uint8_t{255};
  if (e.code >= codes && codes != 255) return r.fail("an input event names a key, button or axis there is not", at);
  return true;
}

bool ReadSticks(Reader& r, StickValues& s) {
  uint8_t move = 0, fire = 0;
  size_t at = r.offset();
  if (!r.finite(s.x) || !r.finite(s.z) || !r.get(move) || !r.get(fire)) return false;
  if (std::fabs(s.x) > kStickReach || std::fabs(s.z) > kStickReach)
    return r.fail("a stick is pushed past its edge", at);
  s.move = move != 0;
  s.fire = fire != 0;
  return true;
}

bool ReadAnswers(Reader& r, std::vector<std::string>& answers) {
  uint8_t count = 0;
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
  if (!(f.delta >= 0.0f && f.delta <= kMaxFrameTime)) return r.fail("a frame time is not a real one", at);
  if (flags & ~(kHasSticks | kHasAnswers)) return r.fail("a frame has flags this format does not know", at + 4);
  if (flags & kHasSticks) {
    StickValues s;
    if (!ReadSticks(r, s)) return false;
    f.sticks = s;
  }
  if ((flags & kHasAnswers) && !ReadAnswers(r, f.answers)) return false;
  if (!r.get(count) || !r.room(count, kEventSize)) return false;
  f.events.resize(count);
  for (engine::InputEvent& e : f.events) {
    if (!ReadEvent(r, e)) return false;
  }
  return true;
}

// The frames from the end of the header to the end mark, and the count the end mark gives.
bool ReadFrames(Reader& r, const std::string& bytes, std::vector<RecordedFrame>& frames) {
  while (!r.atEnd()) {
    RecordedFrame f;
    if (!ReadFrame(r, f)) return false;
    frames.push_back(std::move(f));
  }
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + r.offset() + sizeof kEnd, sizeof count);
  if (count != frames.size()) {
    return r.fail("the end mark says the recording holds " + std::to_string(count) + " frames, but it holds " +
                  std::to_string(frames.size()));
  }
  return true;
}

}  // namespace

RecordingWriter::RecordingWriter() { pending_.reserve(2 * kFlushAt); }

RecordingWriter::~RecordingWriter() {
  if (fd_ >= 0) ::close(fd_);
}

bool RecordingWriter::open(const std::string& path, const RecordingHeader& h) {
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd_ < 0) return false;
  path_ = path;
  checksum_ = kFnvStart;
  put(kMagic, sizeof kMagic);
  put<uint16_t>(kRecordingVersion);
  putText(h.gameVersion);
  put<uint64_t>(h.contentHash);
  put<uint64_t>(h.seed);
  put<int32_t>(h.mode);
  put<int32_t>(h.screenWidth);
  put<int32_t>(h.screenHeight);
  put<uint32_t>(static_cast<uint32_t>(h.prefs.size()));
  for (const auto& [key, value] : h.prefs) {
    putText(key);
    if (const int* i = std::get_if<int>(&value)) {
      put<uint8_t>(0);
      put<int32_t>(*i);
    } else {
      put<uint8_t>(1);
      put<float>(std::get<float>(value));
    }
  }
  put<uint32_t>(static_cast<uint32_t>(h.tables.size()));
  for (const auto& [name, table] : h.tables) {
    putText(name);
    const size_t columns = std::min<size_t>(static_cast<size_t>(std::max(table.columns, 0)), engine::kMaxTableColumns);
    put<uint8_t>(static_cast<uint8_t>(columns));
    put<uint32_t>(static_cast<uint32_t>(table.rows.size()));
    for (const engine::TableRow& row : table.rows) {
      for (size_t c = 0; c < columns; ++c) putCell(row[c]);
    }
  }
  put<int64_t>(h.startedAt);
  return true;
}

void RecordingWriter::putCell(const engine::TableCell& cell) {
  if (const auto* whole = std::get_if<int64_t>(&cell)) {
    put<uint8_t>(kWholeCell);
    put<int64_t>(*whole);
  } else if (const auto* real = std::get_if<double>(&cell)) {
    put<uint8_t>(kRealCell);
    put<double>(*real);
  } else {
    put<uint8_t>(kEmptyCell);
  }
}

void RecordingWriter::frame(const RecordedFrame& f) {
  if (fd_ < 0) return;
  const size_t answers = std::min<size_t>(f.answers.size(), UINT8_MAX);
  put<float>(f.delta);
  put<uint8_t>(static_cast<uint8_t>((f.sticks ? kHasSticks : 0) | (answers ? kHasAnswers : 0)));
  if (f.sticks) {
    put<float>(f.sticks->x);
    put<float>(f.sticks->z);
    put<uint8_t>(f.sticks->move ? 1 : 0);
    put<uint8_t>(f.sticks->fire ? 1 : 0);
  }
  if (answers) {
    put<uint8_t>(static_cast<uint8_t>(answers));
    for (size_t i = 0; i < answers; ++i) putText(f.answers[i]);
  }
  const size_t events = std::min<size_t>(f.events.size(), UINT16_MAX);
  put<uint16_t>(static_cast<uint16_t>(events));
  for (size_t i = 0; i < events; ++i) {
    const engine::InputEvent& e = f.events[i];
    put<uint8_t>(static_cast<uint8_t>(e.kind));
    put<int64_t>(e.finger);
    put<float>(e.position.x);
    put<float>(e.position.y);
    put<uint8_t>(e.code);
    put<float>(e.value);
  }
  ++frames_;
  if (pending_.size() >= kFlushAt) flush();
}

bool RecordingWriter::finish() {
  if (fd_ < 0) return !failed_;
  put(kEnd, sizeof kEnd);
  put<uint32_t>(frames_);
  const uint64_t checksum = checksum_;
  put<uint64_t>(checksum);
  flush();
  if (::close(fd_) != 0 && !failed_) {
    failed_ = true;
    engine::LogWarning("cannot finish the recording " + path_ + " (" + std::strerror(errno) + ")");
  }
  fd_ = -1;
  return !failed_;
}

void RecordingWriter::put(const void* data, size_t size) {
  checksum_ = Fnv(checksum_, data, size);
  pending_.append(static_cast<const char*>(data), size);
}

void RecordingWriter::putText(const std::string& text) {
  const size_t n = std::min(text.size(), kMaxText);
  put<uint16_t>(static_cast<uint16_t>(n));
  put(text.data(), n);
}

// Once a write has failed the file cannot be replayed, so the rest is not written; the game goes on.
void RecordingWriter::flush() {
  size_t done = 0;
  while (!failed_ && done < pending_.size()) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed_ = true;
      engine::LogWarning("cannot write the recording " + path_ + " (" + std::strerror(n < 0 ? errno : ENOSPC) +
                         "); the game goes on, but the recording will not be complete");
      break;
    }
    done += static_cast<size_t>(n);
  }
  pending_.clear();
}

std::variant<Recording, RecordingError> ParseRecording(const std::string& bytes) {
  Reader start(bytes, bytes.size());
  if (!ReadStart(start)) return start.error();
  if (bytes.size() < kStartSize + kEndSize ||
      std::memcmp(bytes.data() + bytes.size() - kEndSize, kEnd, sizeof kEnd) != 0) {
    return RecordingError{"the recording is cut off: its end mark is missing", bytes.size()};
  }
  const size_t checksumAt = bytes.size() - sizeof(uint64_t);
  uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + checksumAt, sizeof stored);
  if (Fnv(kFnvStart, bytes.data(), checksumAt) != stored) {
    return RecordingError{"checksum mismatch: the recording was changed or damaged after it was written", checksumAt};
  }
  Reader r(bytes, bytes.size() - kEndSize);
  Recording rec;
  if (!ReadStart(r) || !ReadHeader(r, rec.header) || !ReadFrames(r, bytes, rec.frames)) return r.error();
  return rec;
}

std::variant<Recording, RecordingError> ReadRecording(const std::string& path) {
  auto opened = engine::DataFile::open(path, kMaxRecordingBytes);
  if (auto* problem = std::get_if<engine::FileProblem>(&opened)) return RecordingError{problem->reason, 0};
  engine::DataFile& file = std::get<engine::DataFile>(opened);
  std::string bytes(std::min<uint64_t>(file.size(), kStartSize), '\0');
  if (!file.read(bytes.data(), bytes.size())) return RecordingError{"cannot be read", 0};
  Reader start(bytes, bytes.size());
  if (!ReadStart(start)) return start.error();
  if (!file.readRest(bytes)) return RecordingError{"cannot be read, or got shorter while it was read", bytes.size()};
  return ParseRecording(bytes);
}

uint64_t ContentHash() {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const char* name : {"tuning.json", "city.map", "texts.json"}) {
    auto read = engine::Assets::readText(name, kMaxContentBytes);
    const std::string* text = std::get_if<std::string>(&read);
    if (text) hash = Fnv(hash, text->data(), text->size());
    hash = (hash ^ 0xff) * 1099511628211ull;
  }
  return hash;
}

}  // namespace app
