/*
 * Translates SDL events into calls on Input, so that the rest of the engine sees keys, fingers and
 * pad controls instead of SDL types. HandleSdlInputEvent() takes one event at a time: keys and
 * pointers are dealt with there, and whatever is left goes to handleGamepad(). Mouse and touch
 * share one path, with positions turned into drawable pixels from the lower-left corner. The only
 * state kept here is the map of open pads, filled and emptied by device events and finally by
 * CloseGamepads().
 */
#include "engine/platform/detail/SdlInput.h"

#include <cstdint>
#include <limits>
#include <map>

#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace engine::detail {

namespace {

// The left mouse button is passed to Input as one more finger. The lowest 64-bit value serves as
// its id to keep it apart from the ids SDL gives to touches.
constexpr int64_t kMouseFinger = std::numeric_limits<int64_t>::min();
constexpr float kStickDeadZone = 0.2f;

// SDL's handles of the plugged-in pads: one SDL session in the process (the window's, which closes
// them), whose pads feed whichever engine is current.
std::map<SDL_JoystickID, SDL_GameController*>& gamepads() {
  static std::map<SDL_JoystickID, SDL_GameController*> open;
  return open;
}

// Returns false and leaves `out` untouched for a key the game does not know. The range cases work
// by offset, so Key must list A to Z, Num1 to Num9 and F1 to F12 without gaps and in SDL's order:
// SDL_SCANCODE_C is 2 past A and becomes Key::A + 2.
bool toKey(SDL_Scancode code, Key& out) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
    out = static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    return true;
  }
  // SDL orders 1..9 then 0.
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
    out = static_cast<Key>(static_cast<int>(Key::Num1) + (code - SDL_SCANCODE_1));
    return true;
  }
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
    out = static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    return true;
  }
  static const std::map<SDL_Scancode, Key> kOthers = {{SDL_SCANCODE_0, Key::Num0},
                                                      {SDL_SCANCODE_LEFT, Key::Left},
                                                      {SDL_SCANCODE_RIGHT, Key::Right},
                                                      {SDL_SCANCODE_UP, Key::Up},
                                                      {SDL_SCANCODE_DOWN, Key::Down},
                                                      {SDL_SCANCODE_SPACE, Key::Space},
                                                      {SDL_SCANCODE_RETURN, Key::Return},
                                                      {SDL_SCANCODE_ESCAPE, Key::Escape},
                                                      {SDL_SCANCODE_TAB, Key::Tab},
                                                      {SDL_SCANCODE_BACKSPACE, Key::Backspace},
                                                      {SDL_SCANCODE_LSHIFT, Key::LeftShift},
                                                      {SDL_SCANCODE_RSHIFT, Key::RightShift},
                                                      {SDL_SCANCODE_LCTRL, Key::LeftControl},
                                                      {SDL_SCANCODE_RCTRL, Key::RightControl},
                                                      {SDL_SCANCODE_LALT, Key::LeftAlt},
                                                      {SDL_SCANCODE_RALT, Key::RightAlt}};
  auto it = kOthers.find(code);
  if (it == kOthers.end()) return false;
  out = it->second;
  return true;
}

// Maps by position on the pad, not by the printed letter: SDL's A is the bottom face button, hence
// South. Buttons not listed, such as the shoulders, return false and are ignored.
bool toButton(Uint8 button, GamepadButton& out) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
    case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
    case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
    case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
    case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
    case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
    default: return false;
  }
}

// Window coordinates (top-left origin, in points) to drawable pixels with the origin lower-left.
Vec2 mousePixels(Uint32 windowId, int x, int y) {
  // Stays 1 if the window is unknown or reports no width. On a high-density display a window 640
  // points wide may have 1280 pixels, giving a scale of 2; with a height of 720, a click at (100,
  // 50) then lands at (200, 620). The ratio of the widths serves for y as well.
  float scale = 1.0f;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int points = 0;
    int unused = 0;
    SDL_GetWindowSize(w, &points, &unused);
    if (points > 0) scale = static_cast<float>(Screen::width()) / static_cast<float>(points);
  }
  return {static_cast<float>(x) * scale, static_cast<float>(Screen::height()) - static_cast<float>(y) * scale};
}

Vec2 fingerPixels(const SDL_TouchFingerEvent& e) {
  // SDL gives touches as fractions of the window from its top-left corner, so no point scale is
  // needed, only the flip of y: (0.25, 0.25) on 1280 by 720 becomes (320, 540).
  return {e.x * static_cast<float>(Screen::width()), (1.0f - e.y) * static_cast<float>(Screen::height())};
}

float stickValue(Sint16 raw) {
  float v = static_cast<float>(raw) / 32767.0f;
  // Hides the drift of a stick at rest. Values outside the zone are not rescaled, so the output
  // steps from 0 straight to about 0.2: raw 6553 gives 0, raw 6554 gives 0.20002.
  if (v > -kStickDeadZone && v < kStickDeadZone) return 0.0f;
  return v;
}

void handleGamepad(const SDL_Event& e) {
  GamepadButton button;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
        // An added event carries a device index, which shifts as pads come and go, while a removed
        // event carries the instance id. Keying by instance id lets the removal find its handle.
        gamepads()[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (auto it = gamepads().find(e.cdevice.which); it != gamepads().end()) {
        SDL_GameControllerClose(it->second);
        gamepads().erase(it);
      }
      // Clears what the lost pad last reported, so no stick or trigger value lingers. The axes are
      // shared by all pads, so another pad's values are zeroed too until it next moves.
      for (GamepadAxis axis : {GamepadAxis::LeftX, GamepadAxis::LeftY, GamepadAxis::RightTrigger}) {
        Input::setGamepadAxis(axis, 0.0f);
      }
      break;
    case SDL_CONTROLLERAXISMOTION:
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
        Input::setGamepadAxis(GamepadAxis::LeftX, stickValue(e.caxis.value));
      // SDL's stick y grows downward; the game's grows up the screen.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
        Input::setGamepadAxis(GamepadAxis::LeftY, -stickValue(e.caxis.value));
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        Input::setGamepadAxis(GamepadAxis::RightTrigger, stickValue(e.caxis.value));
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (toButton(e.cbutton.button, button)) Input::setGamepadButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default: break;
  }
}

}  // namespace

void HandleSdlInputEvent(const SDL_Event& e) {
  Key key;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Repeats that the system sends for a held key are dropped, so Input hears one press and one
      // release.
      if (!e.key.repeat && toKey(e.key.keysym.scancode, key)) Input::setKey(key, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also makes up mouse events from touches. Those are skipped here and in the motion
      // case, as the finger events already report the same touch and it would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        Input::fingerDown(kMouseFinger, mousePixels(e.button.windowID, e.button.x, e.button.y));
      } else {
        Input::fingerUp(kMouseFinger, mousePixels(e.button.windowID, e.button.x, e.button.y));
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (e.motion.state & SDL_BUTTON_LMASK) {
        Input::fingerMove(kMouseFinger, mousePixels(e.motion.windowID, e.motion.x, e.motion.y));
      } else if (e.motion.xrel != 0 || e.motion.yrel != 0) {
        // The pointer coming into the window reports a motion by nothing: the player has not
        // touched the mouse.
        Input::pointerMoved();
      }
      break;
    case SDL_FINGERDOWN: Input::fingerDown(e.tfinger.fingerId, fingerPixels(e.tfinger)); break;
    case SDL_FINGERMOTION: Input::fingerMove(e.tfinger.fingerId, fingerPixels(e.tfinger)); break;
    case SDL_FINGERUP: Input::fingerUp(e.tfinger.fingerId, fingerPixels(e.tfinger)); break;
    // Events of every other type end up here too; handleGamepad() ignores the ones it has no case
    // for.
    default: handleGamepad(e); break;
  }
}

// Must run while SDL's controller subsystem is still up, since the handles belong to it. Emptying
// the map keeps a later removal event from closing a pad a second time.
void CloseGamepads() {
  for (auto& [id, pad] : gamepads()) SDL_GameControllerClose(pad);
  gamepads().clear();
}

}  // namespace engine::detail
