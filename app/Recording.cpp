#include "app/Recording.h"

#include <cstring>
#include <sstream>

#include "engine/platform/Assets.h"

namespace app {

namespace {
constexpr char kMagic[8] = {'S', 'I', 'R', 'E', 'N', 'R', 'E', 'C'};
constexpr char kEnd[4] = {'E', 'N', 'D', '!'};
constexpr size_t kMaxText = 4096;
constexpr uint8_t kHasSticks = 1;

template <class T>
void Put(std::ostream& out, T value) {
  out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

void PutText(std::ostream& out, const std::string& text) {
  Put<uint16_t>(out, static_cast<uint16_t>(std::min(text.size(), kMaxText)));
  out.write(text.data(), static_cast<std::streamsize>(std::min(text.size(), kMaxText)));
}

// Reads values off the bytes, remembering where the first failure happened.
class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  template <class T>
  bool get(T& value) {
    if (bytes_.size() - at_ < sizeof value) return fail("the file ends in the middle of a value");
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return true;
  }
  bool text(std::string& out) {
    uint16_t n = 0;
    if (!get(n)) return false;
    if (n > kMaxText) return fail("a text is longer than a recording allows");
    if (bytes_.size() - at_ < n) return fail("the file ends in the middle of a text");
    out.assign(bytes_.data() + at_, n);
    at_ += n;
    return true;
  }
  bool fail(std::string reason) {
    if (error_.reason.empty()) error_ = {std::move(reason), at_};
    return false;
  }
  bool atEnd() const { return at_ == bytes_.size(); }
  uint64_t offset() const { return at_; }
  const RecordingError& error() const { return error_; }

 private:
  const std::string& bytes_;
  size_t at_ = 0;
  RecordingError error_;
};

bool ReadHeader(Reader& r, RecordingHeader& h) {
  char magic[8];
  for (char& c : magic) {
    if (!r.get(c)) return false;
  }
  if (std::memcmp(magic, kMagic, sizeof magic) != 0) return r.fail("this is not a Siren City recording");
  uint16_t version = 0;
  if (!r.get(version)) return false;
  if (version != kRecordingVersion) {
    return r.fail("the recording has format " + std::to_string(version) + ", this game reads format " +
                  std::to_string(kRecordingVersion));
  }
  int32_t mode = 0, w = 0, hgt = 0;
  uint32_t prefCount = 0;
  if (!r.text(h.gameVersion) || !r.get(h.contentHash) || !r.get(h.seed) || !r.get(mode) || !r.get(w) || !r.get(hgt) ||
      !r.get(prefCount)) {
    return false;
  }
  if (w < 1 || hgt < 1 || w > 16384 || hgt > 16384) return r.fail("the recorded screen size is not a real one");
  h.mode = mode;
  h.screenWidth = w;
  h.screenHeight = hgt;
  for (uint32_t i = 0; i < prefCount; ++i) {
    std::string key;
    uint8_t type = 0;
    if (!r.text(key) || !r.get(type)) return false;
    if (type == 0) {
      int32_t v = 0;
      if (!r.get(v)) return false;
      h.prefs[key] = static_cast<int>(v);
    } else if (type == 1) {
      float v = 0;
      if (!r.get(v)) return false;
      h.prefs[key] = v;
    } else {
      return r.fail("a stored key has an unknown type");
    }
  }
  return true;
}

bool ReadEvent(Reader& r, engine::InputEvent& e) {
  uint8_t kind = 0;
  if (!r.get(kind) || !r.get(e.finger) || !r.get(e.position.x) || !r.get(e.position.y) || !r.get(e.code) ||
      !r.get(e.value)) {
    return false;
  }
  if (kind > static_cast<uint8_t>(engine::InputEvent::Kind::GamepadAxis))
    return r.fail("an input event of unknown kind");
  e.kind = static_cast<engine::InputEvent::Kind>(kind);
  return true;
}

bool ReadFrame(Reader& r, RecordedFrame& f) {
  uint8_t flags = 0;
  uint16_t count = 0;
  if (!r.get(f.delta) || !r.get(flags)) return false;
  if (!(f.delta >= 0.0f && f.delta <= 10.0f)) return r.fail("a frame time is not a real one");
  if (flags & kHasSticks) {
    StickValues s;
    uint8_t move = 0, fire = 0;
    if (!r.get(s.x) || !r.get(s.z) || !r.get(move) || !r.get(fire)) return false;
    s.move = move != 0;
    s.fire = fire != 0;
    f.sticks = s;
  }
  if (!r.get(count)) return false;
  f.events.resize(count);
  for (engine::InputEvent& e : f.events) {
    if (!ReadEvent(r, e)) return false;
  }
  return true;
}
}  // namespace

bool RecordingWriter::open(const std::string& path, const RecordingHeader& h) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) return false;
  out_.write(kMagic, sizeof kMagic);
  Put<uint16_t>(out_, kRecordingVersion);
  PutText(out_, h.gameVersion);
  Put<uint64_t>(out_, h.contentHash);
  Put<uint64_t>(out_, h.seed);
  Put<int32_t>(out_, h.mode);
  Put<int32_t>(out_, h.screenWidth);
  Put<int32_t>(out_, h.screenHeight);
  Put<uint32_t>(out_, static_cast<uint32_t>(h.prefs.size()));
  for (const auto& [key, value] : h.prefs) {
    PutText(out_, key);
    if (const int* i = std::get_if<int>(&value)) {
      Put<uint8_t>(out_, 0);
      Put<int32_t>(out_, *i);
    } else {
      Put<uint8_t>(out_, 1);
      Put<float>(out_, std::get<float>(value));
    }
  }
  return static_cast<bool>(out_);
}

void RecordingWriter::frame(const RecordedFrame& f) {
  if (!out_.is_open()) return;
  Put<float>(out_, f.delta);
  Put<uint8_t>(out_, f.sticks ? kHasSticks : 0);
  if (f.sticks) {
    Put<float>(out_, f.sticks->x);
    Put<float>(out_, f.sticks->z);
    Put<uint8_t>(out_, f.sticks->move ? 1 : 0);
    Put<uint8_t>(out_, f.sticks->fire ? 1 : 0);
  }
  Put<uint16_t>(out_, static_cast<uint16_t>(std::min<size_t>(f.events.size(), UINT16_MAX)));
  for (size_t i = 0; i < f.events.size() && i < UINT16_MAX; ++i) {
    const engine::InputEvent& e = f.events[i];
    Put<uint8_t>(out_, static_cast<uint8_t>(e.kind));
    Put<int64_t>(out_, e.finger);
    Put<float>(out_, e.position.x);
    Put<float>(out_, e.position.y);
    Put<uint8_t>(out_, e.code);
    Put<float>(out_, e.value);
  }
  ++frames_;
}

void RecordingWriter::finish() {
  if (!out_.is_open()) return;
  out_.write(kEnd, sizeof kEnd);
  Put<uint32_t>(out_, frames_);
  out_.close();
}

std::variant<Recording, RecordingError> ParseRecording(const std::string& bytes) {
  Reader r(bytes);
  Recording rec;
  if (!ReadHeader(r, rec.header)) return r.error();
  for (;;) {
    if (bytes.size() - r.offset() >= sizeof kEnd && std::memcmp(bytes.data() + r.offset(), kEnd, sizeof kEnd) == 0) {
      char skip;
      for (size_t i = 0; i < sizeof kEnd; ++i) r.get(skip);
      uint32_t count = 0;
      if (!r.get(count)) return r.error();
      if (count != rec.frames.size()) {
        r.fail("the file says it holds " + std::to_string(count) + " frames but holds " +
               std::to_string(rec.frames.size()));
        return r.error();
      }
      if (!r.atEnd()) {
        r.fail("there are bytes after the end of the recording");
        return r.error();
      }
      return rec;
    }
    if (r.atEnd()) {
      r.fail("the recording is cut off: its end mark is missing");
      return r.error();
    }
    RecordedFrame f;
    if (!ReadFrame(r, f)) return r.error();
    rec.frames.push_back(std::move(f));
  }
}

std::variant<Recording, RecordingError> ReadRecording(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return RecordingError{"cannot read " + path, 0};
  std::stringstream bytes;
  bytes << in.rdbuf();
  return ParseRecording(bytes.str());
}

uint64_t ContentHash() {
  uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (const char* name : {"tuning.json", "city.map", "texts.json"}) {
    std::string text = engine::Assets::readText(name).value_or("");
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    hash = (hash ^ 0xff) * 1099511628211ull;
  }
  return hash;
}

}  // namespace app
