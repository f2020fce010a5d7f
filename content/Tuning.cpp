/*
 * Turns the tuning file into a Tuning, or into one message that says where the file is wrong.
 * ParseTuning hands each object to a Reader, and all readers share one error slot that keeps the
 * first problem. Reading goes on after a failure with stand-by values, which are harmless because
 * a filled slot makes ParseTuning return the error instead of the Tuning. GameTuning loads the
 * file on first use, keeps the result and throws ContentError when it cannot be read or parsed.
 */
#include "content/Tuning.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/platform/Assets.h"

namespace content {

namespace {

using nlohmann::json;

constexpr float kNoLimit = std::numeric_limits<float>::max();
// The file holds a few dozen cars in a few kilobytes; anything near this is not a tuning file.
constexpr uint64_t kMaxTuningBytes = 1u << 20;

// The value the game will use, as a float, when the file's number has one; the bounds are floats
// too, so a value written as a documented bound (0.1) compares equal to it rather than to the
// double it was read as.
std::optional<float> AsFloat(const json& v) {
  if (!v.is_number()) return std::nullopt;
  double d = v.get<double>();
  // Checked before the cast, since converting a double beyond float's range is undefined. 1e39 is
  // a valid double but ends here.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(d);
}

// Reads one object of the file; the first problem found is kept with the path that leads to it.
class Reader {
 public:
  // Holds references to the object and the error slot, so a Reader must not outlive the parse that
  // made it.
  Reader(const json& object, std::string path, std::optional<std::string>& error)
      : object_(object), path_(std::move(path)), error_(error) {}

  // Both bounds are allowed values. On failure the result is `lo`, which merely lets the remaining
  // fields be read.
  float number(const char* key, float lo, float hi) {
    const json* v = field(key);
    if (!v) return lo;
    if (!v->is_number()) return fail(key, "must be a number"), lo;
    std::optional<float> f = AsFloat(*v);
    if (!f || *f < lo || *f > hi) return fail(key, RangeText(lo, hi)), lo;
    return *f;
  }
  int integer(const char* key, int lo, int hi) {
    const json* v = field(key);
    if (!v) return lo;
    // A number written with a fraction part is refused even when it is whole: 4 passes, 4.0 does
    // not.
    if (!v->is_number_integer()) return fail(key, "must be a whole number"), lo;
    // A value too large for long long comes out negative here and is then refused, as the lower
    // bounds in use are 0 and 1.
    long long n = v->get<long long>();
    if (n < lo || n > hi) return fail(key, RangeText(static_cast<float>(lo), static_cast<float>(hi))), lo;
    return static_cast<int>(n);
  }
  std::string text(const char* key) {
    const json* v = field(key);
    if (!v) return {};
    if (!v->is_string() || v->get_ref<const std::string&>().empty()) return fail(key, "must be a name"), std::string{};
    return v->get<std::string>();
  }
  engine::Vec3 vector(const char* key, float lo, float hi) {
    const json* v = field(key);
    if (!v) return engine::Vec3{0.0f};
    if (!v->is_array() || v->size() != 3) return fail(key, "must be a list of three numbers"), engine::Vec3{0.0f};
    engine::Vec3 out{0.0f};
    for (int i = 0; i < 3; ++i) {
      // One bad component rejects the whole vector, and the message names the key without the
      // component's index.
      std::optional<float> f = AsFloat((*v)[static_cast<size_t>(i)]);
      if (!f || *f < lo || *f > hi) {
        return fail(key, "must be a list of three numbers, each " + RangeText(lo, hi)), engine::Vec3{0.0f};
      }
      out[i] = *f;
    }
    return out;
  }
  engine::Vec3 colour(const char* key) { return vector(key, 0.0f, 1.0f); }
  CarStyle style(const char* key) {
    std::string name = text(key);
    static const std::pair<const char*, CarStyle> kStyles[] = {{"hatch", CarStyle::Hatch},
                                                               {"coupe", CarStyle::Coupe},
                                                               {"pickup", CarStyle::Pickup},
                                                               {"van", CarStyle::Van},
                                                               {"sport", CarStyle::Sport}};
    // The match is exact, so "Van" is refused. A missing or empty name has already been reported
    // by text().
    for (const auto& [known, style] : kStyles) {
      if (name == known) return style;
    }
    if (!name.empty()) fail(key, "must be one of hatch, coupe, pickup, van, sport");
    return CarStyle::Hatch;
  }
  void fail(const std::string& key, const std::string& what) {
    // Later problems are dropped. A mass of 0 in the third garage car gives "garage[2].mass: must
    // be from 1 to 1000000", and ParseTuning puts the file name in front.
    if (!error_) error_ = path_ + "." + key + ": " + what;
  }

 private:
  static std::string RangeText(float lo, float hi) {
    auto show = [](float v) {
      std::string s = std::to_string(v);
      // std::to_string writes six decimals: 0.1 gives "0.100000", cut to "0.1", and 2 gives
      // "2.000000", cut to "2." and then "2". The point stops the cut, so 10000 keeps its zeros.
      s.erase(s.find_last_not_of('0') + 1);
      if (s.back() == '.') s.pop_back();
      return s;
    };
    if (hi == kNoLimit) return "must be at least " + show(lo);
    return "must be from " + show(lo) + " to " + show(hi);
  }
  // Returns a pointer into the parsed document, or null after reporting the key as missing. Keys
  // that no reader asks for go unnoticed, so a misspelt key shows up as the right one missing.
  const json* field(const char* key) {
    auto it = object_.find(key);
    if (it == object_.end()) {
      fail(key, "missing");
      return nullptr;
    }
    return &*it;
  }

  const json& object_;
  std::string path_;
  std::optional<std::string>& error_;
};

// Fields are read in this order, which decides the problem reported when several are wrong. The
// same holds for the other readers below.
Handling ReadHandling(Reader r) {
  Handling h;
  h.wheelRadius = r.number("wheelRadius", 0.1f, 2.0f);
  h.suspensionDistance = r.number("suspensionDistance", 0.05f, 1.0f);
  h.restCompression = r.number("restCompression", 0.01f, 1.0f);
  h.damping = r.number("damping", 0.0f, 4.0f);
  h.forwardGrip = r.number("forwardGrip", 0.01f, 10.0f);
  h.sideGrip = r.number("sideGrip", 0.01f, 10.0f);
  h.rearSideGrip = r.number("rearSideGrip", 0.01f, 10.0f);
  h.slide = r.number("slide", 0.0f, 1.0f);
  h.downforce = r.number("downforce", 0.0f, 10000.0f);
  return h;
}

GarageCar ReadGarageCar(Reader r) {
  GarageCar c;
  c.name = r.text("name");
  c.price = r.integer("price", 0, 1000000000);
  c.torque = r.number("torque", 1.0f, 1e6f);
  c.topSpeed = r.number("topSpeed", 1.0f, 1000.0f);
  c.health = r.number("health", 1.0f, 1e6f);
  c.brakeTorque = r.number("brakeTorque", 0.0f, 1e6f);
  c.breakFactor = r.number("breakFactor", 0.0f, 1000.0f);
  c.slipLimit = r.number("slipLimit", 0.0f, 100.0f);
  c.steerHelper = r.number("steerHelper", 0.0f, 1.0f);
  c.rotateFactor = r.number("rotateFactor", 0.0f, 100.0f);
  c.mass = r.number("mass", 1.0f, 1e6f);
  c.centreOfMass = r.vector("centreOfMass", -5.0f, 5.0f);
  c.body = r.colour("body");
  c.trim = r.colour("trim");
  c.style = r.style("style");
  return c;
}

PoliceKind ReadPolice(Reader r) {
  PoliceKind p;
  p.name = r.text("name");
  p.health = r.number("health", 1.0f, 1e6f);
  p.speed = r.number("speed", 0.1f, 200.0f);
  p.acceleration = r.number("acceleration", 0.1f, 1000.0f);
  p.angularSpeed = r.number("angularSpeed", 1.0f, 3600.0f);
  p.mass = r.number("mass", 1.0f, 1e6f);
  p.body = r.colour("body");
  p.trim = r.colour("trim");
  return p;
}

EnemyKind ReadEnemy(Reader r) {
  EnemyKind e;
  e.name = r.text("name");
  e.speed = r.number("speed", 0.1f, 200.0f);
  e.body = r.colour("body");
  e.style = r.style("style");
  e.health = r.integer("health", 1, 1000000);
  return e;
}

TrafficKind ReadTraffic(Reader r) {
  TrafficKind t;
  t.name = r.text("name");
  t.speed = r.number("speed", 0.1f, 100.0f);
  t.body = r.colour("body");
  t.style = r.style("style");
  return t;
}

ParkedKind ReadParked(Reader r) {
  ParkedKind p;
  p.name = r.text("name");
  p.body = r.colour("body");
  p.style = r.style("style");
  return p;
}

// A list of objects under `key`, each read by `read`; `fewest` and `most` bound its length.
template <class T, class F>
std::vector<T> ReadList(const json& root, const char* key, size_t fewest, size_t most, F read,
                        std::optional<std::string>& error) {
  std::vector<T> out;
  auto it = root.find(key);
  auto complain = [&](const std::string& what) {
    if (!error) error = std::string(key) + ": " + what;
  };
  if (it == root.end()) return complain("missing"), out;
  if (!it->is_array()) return complain("must be a list"), out;
  // The length is checked before any entry is read. With both bounds at 2, a list of three gives
  // "must hold 2 entries, not 3".
  if (it->size() < fewest || it->size() > most) {
    std::string count =
        fewest == most ? std::to_string(fewest) : std::to_string(fewest) + " to " + std::to_string(most);
    return complain("must hold " + count + " entries, not " + std::to_string(it->size())), out;
  }
  for (size_t i = 0; i < it->size(); ++i) {
    std::string path = std::string(key) + "[" + std::to_string(i) + "]";
    const json& entry = (*it)[i];
    if (!entry.is_object()) {
      if (!error) error = path + ": must be an object";
      // The list returned after an error may be short or empty, so callers must look at `error`
      // before relying on its length.
      return out;
    }
    out.push_back(read(Reader(entry, path, error)));
  }
  return out;
}

}  // namespace

TuningResult ParseTuning(std::string_view text, const std::string& file) {
  json root;
  try {
    root = json::parse(text);
  } catch (const json::parse_error& e) {
    return TuningError{file + ": not valid JSON near byte " + std::to_string(e.byte)};
  } catch (const json::exception&) {
    // The reader refuses a number too large for a double this way rather than as a syntax error.
    return TuningError{file + ": not valid JSON: a number is out of range"};
  }
  if (!root.is_object()) return TuningError{file + ": must hold one JSON object"};
  std::optional<std::string> error;
  Tuning t;
  if (auto h = root.find("handling"); h == root.end() || !h->is_object()) {
    error = "handling: missing or not an object";
  } else {
    t.handling = ReadHandling(Reader(*h, "handling", error));
  }
  t.garage = ReadList<GarageCar>(root, "garage", 1, 64, ReadGarageCar, error);
  // `!error` also guards front(): a list that failed may be empty, while one read without error
  // holds at least one car.
  if (!error && t.garage.front().price != 0) error = "garage[0].price: the first car is free, so its price must be 0";
  t.police = ReadList<PoliceKind>(root, "police", 2, 2, ReadPolice, error);
  t.enemies = ReadList<EnemyKind>(root, "enemies", 1, 64, ReadEnemy, error);
  t.enemiesHard = ReadList<EnemyKind>(root, "enemiesHard", 1, 64, ReadEnemy, error);
  t.traffic = ReadList<TrafficKind>(root, "traffic", 1, 64, ReadTraffic, error);
  t.parked = ReadList<ParkedKind>(root, "parked", 1, 64, ReadParked, error);
  if (error) return TuningError{file + ": " + *error};
  return t;
}

const Tuning& GameTuning() {
  // Runs once, on the first call. If it throws, the static stays uninitialised and the next call
  // reads the file again.
  static const Tuning tuning = [] {
    const char* name = "tuning.json";
    auto text = engine::Assets::readText(name, kMaxTuningBytes);
    if (auto* problem = std::get_if<engine::FileProblem>(&text)) throw ContentError(problem->message());
    // The full path serves just for messages; the text has already been read.
    TuningResult result = ParseTuning(std::get<std::string>(text), engine::Assets::path(name).string());
    if (auto* error = std::get_if<TuningError>(&result)) throw ContentError(error->message);
    return std::get<Tuning>(std::move(result));
  }();
  return tuning;
}

}  // namespace content
