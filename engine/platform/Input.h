#pragma once
// What the player does with fingers, mouse, keyboard and gamepads, as the frame sees it.
// The window feeds device events in before each frame; tests and the bot inject the same calls.
// Each engine keeps its own, reached through the current one.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen. Positions are pixels with the origin at the lower-left corner.
struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};
  /// Movement since the previous frame.
  Vec2 deltaPosition{0.0f};
  /// Seconds since this touch last changed.
  float deltaTime = 0.0f;
  TouchPhase phase = TouchPhase::Began;
};

enum class Key : uint8_t {
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Left,
  Right,
  Up,
  Down,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Count
};

/// The face buttons by position (south is the bottom one, whatever its label), then the D-pad.
enum class GamepadButton : uint8_t {
  South,
  East,
  West,
  North,
  Back,
  Start,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};
/// The gamepad's analogue inputs: sticks in -1..1 (y up), the trigger in 0..1.
enum class GamepadAxis : uint8_t { LeftX, LeftY, RightTrigger, Count };

/// What the player used last: fingers or the mouse, the keyboard, or a gamepad.
enum class InputDevice : uint8_t { Pointer, Keyboard, Gamepad };

/// One injection call, as recordings store it: a finger (id, position), a key, button or axis
/// (code, value; keys and buttons are down while value is not 0), the cancelling of every touch,
/// or the mouse moved with no button held.
struct InputEvent {
  enum class Kind : uint8_t {
    FingerDown,
    FingerMove,
    FingerUp,
    CancelTouches,
    Key,
    GamepadButton,
    GamepadAxis,
    PointerMoved
  };
  static constexpr Kind kLastKind = Kind::PointerMoved;
  Kind kind = Kind::CancelTouches;
  int64_t finger = 0;
  Vec2 position{0.0f};
  uint8_t code = 0;
  float value = 0.0f;
};

class Input {
 public:
  /// Touches active this frame, including those that ended in it.
  static int touchCount();
  /// Touch `index` of this frame; an index out of range gives a default (ended) touch.
  static Touch touch(int index);

  /// The key is held. One that went down and up within this frame still reads as held in it.
  static bool getKey(Key key);
  /// The key went down in this frame.
  static bool getKeyDown(Key key);
  /// The named axis in -1..1. "Horizontal": A/D, left/right arrows, gamepad left stick x;
  /// "Vertical": W/S, up/down arrows, gamepad left stick y (up positive). Unknown names read 0.
  static float getAxis(std::string_view name);
  /// The named button is held. "Jump": Space or the gamepad's south button. Unknown names: false.
  static bool getButton(std::string_view name);
  /// The gamepad button is held. One that went down and up within this frame still reads as held.
  static bool getGamepadButton(GamepadButton button);
  /// The gamepad button went down in this frame.
  static bool getGamepadButtonDown(GamepadButton button);
  /// The game's back key went down in this frame: Escape, or the gamepad's east or back button.
  static bool escapePressed();
  /// The device of the last press, push or touch: hints name its controls, and the interface's
  /// keyboard focus shows only after the keys or a gamepad. At the start it is the platform's
  /// own: the keyboard on a desktop, the touch screen on a phone.
  static InputDevice lastDevice();

  // Injection: the window translates device events into these; tests and the bot call them too.
  /// A finger (or the mouse, finger 0) touches down at a pixel position (origin lower-left).
  static void fingerDown(int64_t deviceFinger, Vec2 position);
  static void fingerMove(int64_t deviceFinger, Vec2 position);
  static void fingerUp(int64_t deviceFinger, Vec2 position);
  /// Every finger is cancelled (focus lost).
  static void cancelTouches();
  /// The mouse moved with no button held: the player has reached for the pointer. Heard only
  /// when another device was the last one, so a mouse moving about costs nothing.
  static void pointerMoved();
  static void setKey(Key key, bool down);
  static void setGamepadButton(GamepadButton button, bool down);
  /// An analogue input after the dead zone: sticks -1..1 with y up, the trigger 0..1.
  static void setGamepadAxis(GamepadAxis axis, float value);
  static float gamepadAxis(GamepadAxis axis);

  /// Makes the injection call an event describes.
  static void apply(const InputEvent& event);
  /// Hears every injection call from outside (not the calls one makes of another), to record them.
  static void setObserver(std::function<void(const InputEvent&)> observer);

  /// Starts a frame: ended touches go, the others become stationary, "went down" flags clear,
  /// and keys and buttons that went down and up in the last frame are let go.
  static void beginFrame(float unscaledDelta);
  /// Forgets every touch, key and stick value, and the device used last.
  static void reset();
  /// What is held at the end of this frame, as the events that hold it again in a fresh engine:
  /// fingers on the screen, keys and buttons still down (not those let go in this frame), stick
  /// and trigger values. Applied and followed by beginFrame, they give the next frame the same
  /// held input without a press in it.
  static std::vector<InputEvent> held();
};

}  // namespace engine
