// Synthetic SDL events through the same translation the window uses.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/detail/SdlInput.h"

namespace engine {
namespace {

struct InputFixture : ::testing::Test {
  Engine engine;  // the input and the screen are the engine's
  InputFixture() { Screen::setSize(1000, 500); }
  static void key(SDL_Scancode code, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = repeat ? 1 : 0;
    detail::HandleSdlInputEvent(e);
  }
  static void mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    detail::HandleSdlInputEvent(e);
  }
  static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    detail::HandleSdlInputEvent(e);
  }
  // The mouse moved by (dx, dy) with no button held.
  static void hover(int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300 + dx;
    e.motion.y = 200 + dy;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    detail::HandleSdlInputEvent(e);
  }
  static void pad(Uint32 type, Uint8 what, Sint16 value = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_CONTROLLERAXISMOTION) {
      e.caxis.axis = what;
      e.caxis.value = value;
    } else {
      e.cbutton.button = what;
    }
    detail::HandleSdlInputEvent(e);
  }
};

TEST_F(InputFixture, KeysAreHeldAndGoDownOnceAFrame) {
  key(SDL_SCANCODE_SPACE, true);
  EXPECT_TRUE(Input::getKey(Key::Space));
  EXPECT_TRUE(Input::getKeyDown(Key::Space));
  EXPECT_TRUE(Input::getButton("Jump"));
  Input::beginFrame(0.016f);
  key(SDL_SCANCODE_SPACE, true, true);  // auto-repeat is not a new press
  EXPECT_TRUE(Input::getKey(Key::Space));
  EXPECT_FALSE(Input::getKeyDown(Key::Space));
  key(SDL_SCANCODE_SPACE, false);
  EXPECT_FALSE(Input::getButton("Jump"));
  key(SDL_SCANCODE_ESCAPE, true);
  EXPECT_TRUE(Input::escapePressed());
  Input::beginFrame(0.016f);
  EXPECT_FALSE(Input::escapePressed());
  EXPECT_FALSE(Input::getButton("NoSuchButton"));
  EXPECT_EQ(Input::getAxis("NoSuchAxis"), 0.0f);
}

// A quick tap on a slow frame, or synthetic events, deliver the press and the release together.
TEST_F(InputFixture, APressThatGoesDownAndUpWithinOneFrameCountsOnceAndIsHeldForThatFrame) {
  struct Case {
    const char* name;
    std::function<void(bool)> press;
    std::function<bool()> read;  // what the game asks of it
  };
  auto back = [](bool down) {
    pad(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_BACK);
  };
  auto south = [](bool down) {
    pad(down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A);
  };
  const Case cases[] = {
      {"Escape pressed", [](bool down) { key(SDL_SCANCODE_ESCAPE, down); }, [] { return Input::escapePressed(); }},
      {"Escape held", [](bool down) { key(SDL_SCANCODE_ESCAPE, down); }, [] { return Input::getKey(Key::Escape); }},
      {"Space as Jump", [](bool down) { key(SDL_SCANCODE_SPACE, down); }, [] { return Input::getButton("Jump"); }},
      {"Space pressed", [](bool down) { key(SDL_SCANCODE_SPACE, down); }, [] { return Input::getKeyDown(Key::Space); }},
      {"gamepad back", back, [] { return Input::escapePressed(); }},
      {"gamepad south as Jump", south, [] { return Input::getButton("Jump"); }},
  };
  for (const Case& c : cases) {
    Input::reset();
    Input::beginFrame(0.016f);
    c.press(true);
    c.press(false);
    EXPECT_TRUE(c.read()) << c.name << ": seen in the frame it came in";
    c.press(true);  // a bounce within the same frame is the same press
    c.press(false);
    Input::beginFrame(0.016f);
    EXPECT_FALSE(c.read()) << c.name << ": once, and let go at the next frame";
    c.press(true);
    EXPECT_TRUE(c.read()) << c.name << ": the next press counts again";
    c.press(false);
  }
}

TEST_F(InputFixture, HorizontalAxisFromKeysAndStick) {
  struct Case {
    std::vector<SDL_Scancode> held;
    Sint16 stick;
    float axis;
  };
  const Case cases[] = {{{}, 0, 0.0f},
                        {{SDL_SCANCODE_D}, 0, 1.0f},
                        {{SDL_SCANCODE_LEFT}, 0, -1.0f},
                        {{SDL_SCANCODE_A, SDL_SCANCODE_RIGHT}, 0, 0.0f},
                        {{}, 16384, 16384.0f / 32767.0f},
                        {{}, 3000, 0.0f},  // inside the dead zone
                        {{SDL_SCANCODE_D}, 32767, 1.0f}};
  for (const Case& c : cases) {
    Input::reset();
    for (SDL_Scancode k : c.held) key(k, true);
    pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, c.stick);
    EXPECT_NEAR(Input::getAxis("Horizontal"), c.axis, 1e-5) << c.stick;
  }
  pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(Input::getButton("Jump"));
  pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_BACK);
  EXPECT_TRUE(Input::escapePressed());
}

// Hints name the controls of the device used last, and the keyboard focus shows only after keys
// or a pad: each kind of input makes its device the last one; letting go, a drifting stick and the
// pointer merely coming into the window change nothing.
TEST_F(InputFixture, TheDeviceUsedLastIsThatOfTheLastPressPushOrTouch) {
  auto startOn = [](InputDevice device) {
    switch (device) {
      case InputDevice::Keyboard: key(SDL_SCANCODE_X, true); break;
      case InputDevice::Gamepad: pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_X); break;
      case InputDevice::Pointer: hover(1, 1); break;
    }
  };
  struct Case {
    const char* name;
    InputDevice from;
    std::function<void()> use;
    InputDevice last;
  };
  const Case cases[] = {
      {"a key", InputDevice::Pointer, [] { key(SDL_SCANCODE_W, true); }, InputDevice::Keyboard},
      {"a key let go", InputDevice::Gamepad, [] { key(SDL_SCANCODE_X, false); }, InputDevice::Gamepad},
      {"a pad button", InputDevice::Keyboard, [] { pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP); },
       InputDevice::Gamepad},
      {"the stick pushed", InputDevice::Keyboard,
       [] { pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTY, -20000); }, InputDevice::Gamepad},
      {"the trigger pulled", InputDevice::Pointer,
       [] { pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000); }, InputDevice::Gamepad},
      {"a stick that only drifts", InputDevice::Keyboard,
       [] { pad(SDL_CONTROLLERAXISMOTION, SDL_CONTROLLER_AXIS_LEFTX, 12000); }, InputDevice::Keyboard},
      {"a finger", InputDevice::Gamepad, [] { finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f); }, InputDevice::Pointer},
      {"the mouse clicked", InputDevice::Keyboard, [] { mouse(SDL_MOUSEBUTTONDOWN, 10, 10); }, InputDevice::Pointer},
      {"the mouse moved", InputDevice::Keyboard, [] { hover(4, -2); }, InputDevice::Pointer},
      {"the pointer coming into the window", InputDevice::Keyboard, [] { hover(0, 0); }, InputDevice::Keyboard},
  };
  for (const Case& c : cases) {
    Input::reset();
    EXPECT_EQ(Input::lastDevice(), InputDevice::Keyboard) << "a desktop starts on the keyboard";
    startOn(c.from);
    ASSERT_EQ(Input::lastDevice(), c.from) << c.name;
    c.use();
    EXPECT_EQ(Input::lastDevice(), c.last) << c.name;
  }
}

// A recording keeps the mouse's moves that change the device, and only those: a mouse moving
// about all the time adds nothing to it.
TEST_F(InputFixture, AMouseMoveIsHeardOnlyWhenItTakesOverFromTheKeysOrAPad) {
  int heard = 0;
  Input::setObserver([&heard](const InputEvent& e) { heard += e.kind == InputEvent::Kind::PointerMoved ? 1 : 0; });
  hover(5, 0);
  hover(0, 7);
  hover(-3, -3);
  EXPECT_EQ(heard, 1);
  key(SDL_SCANCODE_UP, true);
  hover(2, 2);
  EXPECT_EQ(heard, 2);
  Input::setObserver({});
}

TEST_F(InputFixture, TheBackKeyIsEscapeOrThePadsEastOrBackButtonAndTheDPadIsFourButtons) {
  for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_BACK}) {
    Input::beginFrame(0.016f);
    pad(SDL_CONTROLLERBUTTONDOWN, b);
    EXPECT_TRUE(Input::escapePressed()) << b;
    pad(SDL_CONTROLLERBUTTONUP, b);
  }
  Input::beginFrame(0.016f);
  pad(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
  EXPECT_FALSE(Input::escapePressed());
  const std::pair<SDL_GameControllerButton, GamepadButton> dpad[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DPadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DPadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DPadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DPadRight}};
  for (auto [sdl, button] : dpad) {
    Input::beginFrame(0.016f);
    pad(SDL_CONTROLLERBUTTONDOWN, sdl);
    EXPECT_TRUE(Input::getGamepadButtonDown(button) && Input::getGamepadButton(button)) << sdl;
    Input::beginFrame(0.016f);
    EXPECT_FALSE(Input::getGamepadButtonDown(button)) << sdl;
    EXPECT_TRUE(Input::getGamepadButton(button)) << sdl;
  }
}

TEST_F(InputFixture, MouseActsAsAFirstTouchWithPhasesAndDeltas) {
  EXPECT_EQ(Input::touchCount(), 0);
  mouse(SDL_MOUSEBUTTONDOWN, 100, 400);  // window y down: 100 px above the bottom
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::touch(0);
  EXPECT_EQ(t.phase, TouchPhase::Began);
  EXPECT_EQ(t.position, (Vec2{100.0f, 100.0f}));
  Input::beginFrame(0.02f);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);
  Input::beginFrame(0.02f);
  mouse(SDL_MOUSEMOTION, 130, 390);
  t = Input::touch(0);
  EXPECT_EQ(t.phase, TouchPhase::Moved);
  EXPECT_EQ(t.deltaPosition, (Vec2{30.0f, 10.0f}));
  EXPECT_NEAR(t.deltaTime, 0.04f, 1e-6);
  Input::beginFrame(0.02f);
  mouse(SDL_MOUSEBUTTONUP, 130, 390);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
  Input::beginFrame(0.02f);
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);  // out of range: a default, not a crash
}

TEST_F(InputFixture, FingersGetSmallIdsAndAQuickTapStillBegins) {
  finger(SDL_FINGERDOWN, 9001, 0.5f, 0.5f);
  finger(SDL_FINGERDOWN, 42, 0.1f, 0.9f);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::touch(0).fingerId, 0);
  EXPECT_EQ(Input::touch(1).fingerId, 1);
  EXPECT_NEAR(Input::touch(1).position.x, 100.0f, 1e-3);
  EXPECT_NEAR(Input::touch(1).position.y, 50.0f, 1e-3);
  finger(SDL_FINGERUP, 42, 0.1f, 0.9f);  // down and up within one frame
  EXPECT_EQ(Input::touch(1).phase, TouchPhase::Began);
  Input::beginFrame(0.016f);
  EXPECT_EQ(Input::touch(1).phase, TouchPhase::Ended);
  Input::beginFrame(0.016f);
  EXPECT_EQ(Input::touchCount(), 1);
  finger(SDL_FINGERDOWN, 7, 0.2f, 0.2f);
  EXPECT_EQ(Input::touch(1).fingerId, 1);  // the freed id is used again
  Input::cancelTouches();
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Canceled);
  finger(SDL_FINGERMOTION, 12345, 0.3f, 0.3f);  // a finger never seen is ignored
  EXPECT_EQ(Input::touchCount(), 2);
}

// A game's tape starts in the middle of a run: what is held then goes with it, and held again in
// a fresh engine gives the next frame the same input, with no press in it.
TEST_F(InputFixture, WhatIsHeldIsHeldAgainInAFreshEngineWithoutAPress) {
  Input::setKey(Key::W, true);
  Input::setKey(Key::Space, true);
  Input::setKey(Key::Space, false);  // tapped within this frame: gone by the next
  Input::setGamepadButton(GamepadButton::South, true);
  Input::setGamepadAxis(GamepadAxis::LeftX, -0.75f);
  Input::fingerDown(5, {100.0f, 200.0f});
  Input::fingerDown(6, {300.0f, 40.0f});
  Input::fingerUp(6, {300.0f, 40.0f});  // lifted within this frame too
  const std::vector<InputEvent> held = Input::held();
  EXPECT_EQ(held.size(), 4u);
  Engine fresh;
  for (const InputEvent& e : held) Input::apply(e);
  Input::beginFrame(1.0f / 60.0f);
  EXPECT_TRUE(Input::getKey(Key::W));
  EXPECT_FALSE(Input::getKeyDown(Key::W));
  EXPECT_FALSE(Input::getKey(Key::Space));
  EXPECT_TRUE(Input::getButton("Jump"));
  EXPECT_FLOAT_EQ(Input::gamepadAxis(GamepadAxis::LeftX), -0.75f);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::touch(0).position, Vec2(100.0f, 200.0f));
}

}  // namespace
}  // namespace engine
