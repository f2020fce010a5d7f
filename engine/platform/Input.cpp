#include "engine/platform/Input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"

namespace engine {

namespace {

constexpr int kMaxFingers = 10;
// A stick pushed this far is the player reaching for the pad; less may be a stick that drifts.
constexpr float kStickUsed = 0.5f;

InputDevice PlatformDevice() {
  return Application::platform() == RuntimePlatform::Desktop ? InputDevice::Keyboard : InputDevice::Pointer;
}

struct Finger {
  int64_t device = 0;
  Touch touch;
  float sinceChange = 0.0f;
  bool releaseNextFrame = false;  // went up in the frame it went down: show Began first
};

// A key or button as the frame sees it. One that goes down and up within a single frame (a quick
// tap on a slow frame, or events that arrive together) reads as held for that frame and lets go at
// the next, as a quick tap of a finger does: a press is never lost between two frames.
struct Press {
  bool held = false;
  bool down = false;         // went down in this frame
  bool releaseNext = false;  // went up in the frame it went down

  void set(bool on) {
    if (on) {
      if (!held) down = true;
      held = true;
      releaseNext = false;
    } else if (down) {
      releaseNext = true;
    } else {
      held = false;
    }
  }
  void nextFrame() {
    if (releaseNext) held = false;
    releaseNext = down = false;
  }
};

// Each engine has its own fingers, keys and sticks, and its own observer: a game re-run from a tape
// must not see the player's hands, nor the player's game the tape's.
struct State {
  std::vector<Finger> fingers;
  std::array<Press, static_cast<size_t>(Key::Count)> keys{};
  std::array<Press, static_cast<size_t>(GamepadButton::Count)> pad{};
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> axes{};
  std::function<void(const InputEvent&)> observer;
  int heardDepth = 0;  // injection calls under way, the outermost one first
  InputDevice device = PlatformDevice();
  State() { fingers.reserve(kMaxFingers); }
};

State& state() { return Engine::current().state<State>(); }

Finger* findFinger(int64_t device) {
  for (Finger& f : state().fingers) {
    if (f.device == device && f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled) return &f;
  }
  return nullptr;
}

int freeFingerId() {
  const std::vector<Finger>& fingers = state().fingers;
  for (int id = 0;; ++id) {
    bool used = std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.touch.fingerId == id; });
    if (!used) return id;
  }
}

size_t index(Key key) { return static_cast<size_t>(key); }
size_t index(GamepadButton b) { return static_cast<size_t>(b); }

}  // namespace

int Input::touchCount() { return static_cast<int>(state().fingers.size()); }

Touch Input::touch(int i) {
  if (i < 0 || i >= touchCount()) return Touch{0, {}, {}, 0.0f, TouchPhase::Ended};
  return state().fingers[static_cast<size_t>(i)].touch;
}

bool Input::getKey(Key key) { return key < Key::Count && state().keys[index(key)].held; }
bool Input::getKeyDown(Key key) { return key < Key::Count && state().keys[index(key)].down; }

namespace {
// Keys, arrows and the stick together, clamped to -1..1.
float Axis(const State& s, Key plus, Key plusArrow, Key minus, Key minusArrow, GamepadAxis stick) {
  auto held = [&s](Key key) { return s.keys[index(key)].held; };
  const float keys =
      ((held(plus) || held(plusArrow)) ? 1.0f : 0.0f) - ((held(minus) || held(minusArrow)) ? 1.0f : 0.0f);
  return std::clamp(keys + s.axes[static_cast<size_t>(stick)], -1.0f, 1.0f);
}
}  // namespace

float Input::getAxis(std::string_view name) {
  if (name == "Horizontal") return Axis(state(), Key::D, Key::Right, Key::A, Key::Left, GamepadAxis::LeftX);
  if (name == "Vertical") return Axis(state(), Key::W, Key::Up, Key::S, Key::Down, GamepadAxis::LeftY);
  return 0.0f;
}

bool Input::getButton(std::string_view name) {
  return name == "Jump" && (getKey(Key::Space) || state().pad[index(GamepadButton::South)].held);
}

bool Input::getGamepadButton(GamepadButton b) { return b < GamepadButton::Count && state().pad[index(b)].held; }
bool Input::getGamepadButtonDown(GamepadButton b) { return b < GamepadButton::Count && state().pad[index(b)].down; }

bool Input::escapePressed() {
  return getKeyDown(Key::Escape) || getGamepadButtonDown(GamepadButton::East) ||
         getGamepadButtonDown(GamepadButton::Back);
}

InputDevice Input::lastDevice() { return state().device; }

namespace {
// Tells the observer about a call from outside; the calls an injection makes of another (a release
// moves the finger first) are part of the outer one.
class Heard {
 public:
  explicit Heard(const InputEvent& e) : state_(state()) {
    if (state_.heardDepth++ == 0 && state_.observer) state_.observer(e);
  }
  ~Heard() { --state_.heardDepth; }
  Heard(const Heard&) = delete;
  Heard& operator=(const Heard&) = delete;

 private:
  State& state_;
};

InputEvent FingerEvent(InputEvent::Kind kind, int64_t device, Vec2 position) {
  return {kind, device, position, 0, 0.0f};
}
InputEvent CodeEvent(InputEvent::Kind kind, uint8_t code, float value) { return {kind, 0, Vec2{0.0f}, code, value}; }
}  // namespace

void Input::setObserver(std::function<void(const InputEvent&)> observer) { state().observer = std::move(observer); }

void Input::apply(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::FingerDown: fingerDown(e.finger, e.position); break;
    case InputEvent::Kind::FingerMove: fingerMove(e.finger, e.position); break;
    case InputEvent::Kind::FingerUp: fingerUp(e.finger, e.position); break;
    case InputEvent::Kind::CancelTouches: cancelTouches(); break;
    case InputEvent::Kind::Key: setKey(static_cast<Key>(e.code), e.value != 0.0f); break;
    case InputEvent::Kind::GamepadButton: setGamepadButton(static_cast<GamepadButton>(e.code), e.value != 0.0f); break;
    case InputEvent::Kind::GamepadAxis: setGamepadAxis(static_cast<GamepadAxis>(e.code), e.value); break;
    case InputEvent::Kind::PointerMoved: pointerMoved(); break;
  }
}

void Input::fingerDown(int64_t device, Vec2 position) {
  Heard heard(FingerEvent(InputEvent::Kind::FingerDown, device, position));
  state().device = InputDevice::Pointer;
  if (findFinger(device)) {
    fingerMove(device, position);
    return;
  }
  if (touchCount() >= kMaxFingers) return;
  Finger f;
  f.device = device;
  f.touch = Touch{freeFingerId(), position, {}, 0.0f, TouchPhase::Began};
  state().fingers.push_back(f);
}

void Input::fingerMove(int64_t device, Vec2 position) {
  Heard heard(FingerEvent(InputEvent::Kind::FingerMove, device, position));
  Finger* f = findFinger(device);
  if (!f || f->releaseNextFrame) return;
  state().device = InputDevice::Pointer;
  f->touch.deltaPosition += position - f->touch.position;
  f->touch.position = position;
  // A second move in the same frame belongs to the first: the frame's time covers both.
  if (f->sinceChange > 0.0f) {
    f->touch.deltaTime = f->sinceChange;
    f->sinceChange = 0.0f;
  }
  if (f->touch.phase != TouchPhase::Began) f->touch.phase = TouchPhase::Moved;
}

void Input::fingerUp(int64_t device, Vec2 position) {
  Heard heard(FingerEvent(InputEvent::Kind::FingerUp, device, position));
  Finger* f = findFinger(device);
  if (!f) return;
  fingerMove(device, position);
  if (f->touch.phase == TouchPhase::Began) {
    f->releaseNextFrame = true;
  } else {
    f->touch.phase = TouchPhase::Ended;
  }
}

void Input::cancelTouches() {
  Heard heard(InputEvent{});
  for (Finger& f : state().fingers) f.touch.phase = TouchPhase::Canceled;
}

void Input::pointerMoved() {
  if (state().device == InputDevice::Pointer) return;
  Heard heard(CodeEvent(InputEvent::Kind::PointerMoved, 0, 0.0f));
  state().device = InputDevice::Pointer;
}

void Input::setKey(Key key, bool down) {
  if (key >= Key::Count) return;
  Heard heard(CodeEvent(InputEvent::Kind::Key, static_cast<uint8_t>(key), down ? 1.0f : 0.0f));
  state().keys[index(key)].set(down);
  if (down) state().device = InputDevice::Keyboard;
}

void Input::setGamepadButton(GamepadButton button, bool down) {
  if (button >= GamepadButton::Count) return;
  Heard heard(CodeEvent(InputEvent::Kind::GamepadButton, static_cast<uint8_t>(button), down ? 1.0f : 0.0f));
  state().pad[index(button)].set(down);
  if (down) state().device = InputDevice::Gamepad;
}

void Input::setGamepadAxis(GamepadAxis axis, float value) {
  if (axis >= GamepadAxis::Count) return;
  Heard heard(CodeEvent(InputEvent::Kind::GamepadAxis, static_cast<uint8_t>(axis), value));
  float lo = axis == GamepadAxis::RightTrigger ? 0.0f : -1.0f;
  state().axes[static_cast<size_t>(axis)] = std::clamp(value, lo, 1.0f);
  if (std::abs(value) >= kStickUsed) state().device = InputDevice::Gamepad;
}

float Input::gamepadAxis(GamepadAxis axis) {
  return axis < GamepadAxis::Count ? state().axes[static_cast<size_t>(axis)] : 0.0f;
}

void Input::beginFrame(float unscaledDelta) {
  State& s = state();
  std::erase_if(s.fingers, [](const Finger& f) {
    return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
  });
  for (Finger& f : s.fingers) {
    f.sinceChange += unscaledDelta;
    f.touch.deltaPosition = Vec2{0.0f};
    f.touch.phase = f.releaseNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
    if (f.releaseNextFrame) f.touch.deltaTime = f.sinceChange;
  }
  for (Press& p : s.keys) p.nextFrame();
  for (Press& p : s.pad) p.nextFrame();
}

std::vector<InputEvent> Input::held() {
  const State& s = state();
  std::vector<InputEvent> out;
  for (const Finger& f : s.fingers) {
    const TouchPhase p = f.touch.phase;
    if (p == TouchPhase::Ended || p == TouchPhase::Canceled || f.releaseNextFrame) continue;
    out.push_back(FingerEvent(InputEvent::Kind::FingerDown, f.device, f.touch.position));
  }
  for (size_t k = 0; k < s.keys.size(); ++k) {
    if (s.keys[k].held && !s.keys[k].releaseNext) {
      out.push_back(CodeEvent(InputEvent::Kind::Key, static_cast<uint8_t>(k), 1.0f));
    }
  }
  for (size_t b = 0; b < s.pad.size(); ++b) {
    if (s.pad[b].held && !s.pad[b].releaseNext) {
      out.push_back(CodeEvent(InputEvent::Kind::GamepadButton, static_cast<uint8_t>(b), 1.0f));
    }
  }
  for (size_t a = 0; a < s.axes.size(); ++a) {
    if (s.axes[a] != 0.0f) out.push_back(CodeEvent(InputEvent::Kind::GamepadAxis, static_cast<uint8_t>(a), s.axes[a]));
  }
  return out;
}

void Input::reset() {
  State& s = state();
  s.fingers.clear();
  s.keys.fill(Press{});
  s.pad.fill(Press{});
  s.axes.fill(0.0f);
  s.device = PlatformDevice();
}

}  // namespace engine
