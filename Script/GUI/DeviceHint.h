#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/platform/Input.h"

class TextReader;

// A hint that names the controls of the device the player used last: the on-screen sticks for a
// finger or the mouse, the keys for the keyboard, the buttons for a gamepad. Its label switches
// entry of the text table as soon as the player picks up another device.
class DeviceHint : public engine::Behaviour {
 public:
  int TouchText = 0;
  int KeyboardText = 0;
  int GamepadText = 0;
  engine::Ref<TextReader> Reader;

  void OnEnable() override;
  void OnFrame() override;

  /// The entry of the text table that names the device's controls.
  int TextFor(engine::InputDevice device) const;

 private:
  void Follow();
};
