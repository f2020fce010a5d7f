/*
 * Points the label at the text entry for the last used input device, on enabling and again every
 * frame.
 */
#include "Script/GUI/DeviceHint.h"

#include "Script/Language/TextReader.h"

void DeviceHint::OnEnable() { Follow(); }
void DeviceHint::OnFrame() { Follow(); }

int DeviceHint::TextFor(engine::InputDevice device) const {
  switch (device) {
    case engine::InputDevice::Keyboard: return KeyboardText;
    case engine::InputDevice::Gamepad: return GamepadText;
    case engine::InputDevice::Pointer: break;
  }
  return TouchText;
}

void DeviceHint::Follow() {
  const int code = TextFor(engine::Input::lastDevice());
  // Compared first, so SetTextCode runs only when the entry changes.
  if (Reader && Reader->textCode != code) Reader->SetTextCode(code);
}
