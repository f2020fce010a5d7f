/*
 * Creates a software gamepad inside SDL, which SDL then reports like one that was plugged in.
 * plugIn() attaches the device and opens it; the setters write to the opened joystick, and SDL
 * applies the values at its next joystick update, so events must be pumped before a change shows.
 * Destroying the object unplugs the pad.
 */
#include "engine/platform/VirtualGamepad.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct PadIds {
  Uint16 vendor;
  Uint16 product;
};

// SDL tells the controller type from the vendor and product ids, so this pair decides what
// symbolLabels() reads back.
PadIds IdsOf(VirtualGamepad::Labels labels) {
  switch (labels) {
    case VirtualGamepad::Labels::Letters: return {0x045e, 0x02ea};
    case VirtualGamepad::Labels::Symbols: return {0x054c, 0x09cc};
  }
  return {0, 0};
}

// The pad's buttons are SDL's controller buttons in SDL's order, so SDL maps each to itself.
SDL_GameControllerButton SdlButton(GamepadButton button) {
  switch (button) {
    case GamepadButton::South: return SDL_CONTROLLER_BUTTON_A;
    case GamepadButton::East: return SDL_CONTROLLER_BUTTON_B;
    case GamepadButton::West: return SDL_CONTROLLER_BUTTON_X;
    case GamepadButton::North: return SDL_CONTROLLER_BUTTON_Y;
    case GamepadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
    case GamepadButton::Start: return SDL_CONTROLLER_BUTTON_START;
    case GamepadButton::DPadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
    case GamepadButton::DPadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    case GamepadButton::DPadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    case GamepadButton::DPadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    case GamepadButton::Count: break;
  }
  return SDL_CONTROLLER_BUTTON_INVALID;
}

Sint16 AxisValue(float value) { return static_cast<Sint16>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f)); }

}  // namespace

struct VirtualGamepad::Impl {
  SDL_Joystick* joystick = nullptr;
  SDL_JoystickID id = -1;
  ~Impl() {
    if (!joystick) return;
    SDL_JoystickClose(joystick);
    // Detaching takes a device index, which may have changed since plugIn() as other pads came or
    // went, so the pad is found again by its instance id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
};

VirtualGamepad::VirtualGamepad(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here because Impl must be a complete type where its unique_ptr is destroyed.
VirtualGamepad::~VirtualGamepad() = default;

std::unique_ptr<VirtualGamepad> VirtualGamepad::plugIn(Labels labels) {
  // Without this hint SDL drops joystick input while the application's window lacks focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  const PadIds ids = IdsOf(labels);
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = ids.vendor;
  desc.product_id = ids.product;
  // Sets one bit for each control, marking them all as present: six axes, for example, make the
  // mask 0x3f.
  desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
  desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
  desc.name = "Virtual gamepad";
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    LogWarning(std::string("cannot plug in a virtual gamepad: ") + SDL_GetError());
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->joystick = SDL_JoystickOpen(index);
  if (!impl->joystick) {
    LogWarning(std::string("cannot open the virtual gamepad: ") + SDL_GetError());
    // Impl's destructor does nothing without an open joystick, so the device is detached by hand
    // on this path.
    SDL_JoystickDetachVirtual(index);
    return nullptr;
  }
  impl->id = SDL_JoystickInstanceID(impl->joystick);
  return std::unique_ptr<VirtualGamepad>(new VirtualGamepad(std::move(impl)));
}

void VirtualGamepad::setButton(GamepadButton button, bool down) {
  const SDL_GameControllerButton b = SdlButton(button);
  if (b != SDL_CONTROLLER_BUTTON_INVALID) SDL_JoystickSetVirtualButton(impl_->joystick, b, down ? 1 : 0);
}

// SDL's stick y grows downward.
void VirtualGamepad::setLeftStick(Vec2 value) {
  SDL_JoystickSetVirtualAxis(impl_->joystick, SDL_CONTROLLER_AXIS_LEFTX, AxisValue(value.x));
  SDL_JoystickSetVirtualAxis(impl_->joystick, SDL_CONTROLLER_AXIS_LEFTY, AxisValue(-value.y));
}

// Asks SDL what it recognised instead of remembering the labels passed to plugIn(). Gives false if
// the pad is no longer listed.
bool VirtualGamepad::symbolLabels() const {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) != impl_->id) continue;
    switch (SDL_GameControllerTypeForIndex(i)) {
      case SDL_CONTROLLER_TYPE_PS3:
      case SDL_CONTROLLER_TYPE_PS4:
      case SDL_CONTROLLER_TYPE_PS5: return true;
      default: return false;
    }
  }
  return false;
}

}  // namespace engine
