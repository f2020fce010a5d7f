/*
 * Feeds key and gamepad events to the desktop controls and checks what they write to the two
 * sticks, the pause panel and the time scale. Each Frame call plays one frame in the order input,
 * then engine, so the controls see the events of that frame. A finger on the screen is imitated by
 * writing the stick fields directly, past Input, which shows when the controls overwrite a stick
 * and when they leave it alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Script/Controller/MyJoystick.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Manager/GamePlay.h"
#include "app/DesktopControls.h"
#include "engine/platform/Input.h"
#include "tests/support/ScriptWorld.h"

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::Key;
using engine::Vec3;

namespace {

// The two sticks and the pause panel of a play scene, with the controls plugged in.
class DesktopControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A static flag outlives the world of a single test, so each test of this fixture starts by
    // clearing it.
    GamePlay::GameEnd = false;
    move = &Stick("MoveStick");
    shoot = &Stick("ShootStick");
    engine::GameObject& canvas = world.world().create("Canvas");
    menu = &canvas.addComponent<MenuManager>();
    menu->PlayMenu = &world.world().create("PlayMenu", &canvas.transform());
    menu->PauseMenu = &world.world().create("PauseMenu", &canvas.transform());
    // Starts hidden, so the first press of the back key opens the panel and does not close it.
    menu->PauseMenu->setActive(false);
    world.engine().addSystem(std::make_unique<app::DesktopControls>());
  }

  MyJoystick& Stick(const char* tag) {
    engine::GameObject& o = world.world().create(tag);
    o.setTag(tag);
    return o.addComponent<MyJoystick>();
  }
  // One frame as the window runs it: the frame's events, then the engine's frame.
  template <class Events>
  void Frame(Events events) {
    // Must come before the events: a press made in events() then still counts as new when the
    // engine's frame reads it, and as merely held in the next Frame call.
    Input::beginFrame(test::ScriptWorld::kFrame);
    events();
    world.run(1);
  }
  void Frame() {
    Frame([] {});
  }

  test::ScriptWorld world;
  MyJoystick* move = nullptr;
  MyJoystick* shoot = nullptr;
  MenuManager* menu = nullptr;
};

TEST_F(DesktopControlsTest, KeysAndTheLeftStickPressTheMoveStick) {
  // Each component of a diagonal of length 1, about 0.707.
  const float d = 1.0f / std::sqrt(2.0f);
  struct Case {
    const char* name;
    std::vector<Key> keys;
    engine::Vec2 pad;
    Vec3 expected;
  };
  // Input longer than 1 is scaled down and shorter input is kept: (1, 1) has length 1.41 and
  // becomes (0.707, 0.707), while (0.3, -0.4) has length 0.5 and passes unchanged. W with S gives
  // a zero vector but still Move 1, because a key is held.
  for (const Case& c : {Case{"W is screen up, world +z", {Key::W}, {0, 0}, {0, 0, 1}},
                        Case{"D", {Key::D}, {0, 0}, {1, 0, 0}}, Case{"down arrow", {Key::Down}, {0, 0}, {0, 0, -1}},
                        Case{"W and D, limited to length 1", {Key::W, Key::D}, {0, 0}, {d, 0, d}},
                        Case{"up and left arrows", {Key::Up, Key::Left}, {0, 0}, {-d, 0, d}},
                        Case{"W and S cancel but still drive", {Key::W, Key::S}, {0, 0}, {0, 0, 0}},
                        Case{"a slight push of the stick keeps its deflection", {}, {0.3f, -0.4f}, {0.3f, 0, -0.4f}},
                        Case{"a full diagonal of the stick", {}, {1, 1}, {d, 0, d}}}) {
    Frame([&] {
      for (Key k : c.keys) Input::setKey(k, true);
      Input::setGamepadAxis(GamepadAxis::LeftX, c.pad.x);
      Input::setGamepadAxis(GamepadAxis::LeftY, c.pad.y);
    });
    EXPECT_EQ(move->Move, 1) << c.name;
    EXPECT_NEAR(move->inputVector.x, c.expected.x, 1e-5f) << c.name;
    EXPECT_EQ(move->inputVector.y, 0.0f) << c.name;
    EXPECT_NEAR(move->inputVector.z, c.expected.z, 1e-5f) << c.name;
    // Clearing all input counts as letting go, and it also keeps the keys of one case out of the
    // next.
    Frame([] { Input::reset(); });
    EXPECT_EQ(move->Move, 0) << c.name << ": released";
    EXPECT_EQ(move->inputVector, Vec3(0.0f)) << c.name << ": released";
  }
  EXPECT_EQ(shoot->Move, 0) << "steering never fires";
}

TEST_F(DesktopControlsTest, AFingerOnTheSticksIsNotFought) {
  // A finger holds both sticks, as the pointer events leave them.
  move->inputVector = {0.5f, 0.0f, 0.0f};
  move->Move = 1;
  shoot->Move = 1;
  // With no key, axis or trigger in use the controls must write nothing; zeros written in each
  // idle frame would break the finger's hold.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(move->inputVector, Vec3(0.5f, 0.0f, 0.0f));
  EXPECT_EQ(move->Move, 1);
  EXPECT_EQ(shoot->Move, 1);

  // Keys take over while held and let go once; the finger's next drag then stands.
  Frame([] { Input::setKey(Key::A, true); });
  // The key replaces the finger's 0.5 and is not added to it, which would give -0.5.
  EXPECT_EQ(move->inputVector, Vec3(-1.0f, 0.0f, 0.0f));
  Frame([] { Input::setKey(Key::A, false); });
  // The release is written once, even though a finger had set Move before the key went down.
  EXPECT_EQ(move->Move, 0);
  move->inputVector = {0.0f, 0.0f, 0.7f};
  move->Move = 1;
  // The release frame is over, so this idle frame must not clear the new drag.
  Frame();
  EXPECT_EQ(move->inputVector, Vec3(0.0f, 0.0f, 0.7f));
  EXPECT_EQ(move->Move, 1);
}

TEST_F(DesktopControlsTest, TheRightTriggerPressesTheFireStick) {
  // The threshold is strict and the same in both directions: 0.5 comes after 1.0 here and already
  // releases the stick.
  for (float trigger : {0.4f, 0.6f, 1.0f, 0.5f, 0.0f}) {
    Frame([=] { Input::setGamepadAxis(GamepadAxis::RightTrigger, trigger); });
    EXPECT_EQ(shoot->Move, trigger > 0.5f ? 1 : 0) << trigger;
  }
  EXPECT_EQ(move->Move, 0);
}

TEST_F(DesktopControlsTest, TheBackKeyOpensAndClosesThePausePanelButNeverOverTheGameOverPanel) {
  Frame([] { Input::setKey(Key::Escape, true); });
  EXPECT_TRUE(menu->PauseMenu->activeSelf());
  // The panel and the time scale change together: 0 while paused, 1 after resuming. The controls
  // still have to react at scale 0, or the panel could not be closed.
  EXPECT_EQ(engine::Time::scale(), 0.0f);
  Frame();  // held, not pressed again
  EXPECT_TRUE(menu->PauseMenu->activeSelf());
  // The release gets a frame of its own, so that the next time the key goes down is a new press.
  Frame([] { Input::setKey(Key::Escape, false); });
  Frame([] { Input::setGamepadButton(GamepadButton::Back, true); });
  EXPECT_FALSE(menu->PauseMenu->activeSelf()) << "the gamepad's back button closes it again";
  EXPECT_EQ(engine::Time::scale(), 1.0f);
  Frame([] { Input::setGamepadButton(GamepadButton::Back, false); });

  // The pause button pressed in the two seconds between the wreck and the game-over panel.
  GamePlay::GameEnd = true;
  // Opens the panel directly with GameEnd already true, so the back key finds it open and has to
  // close it.
  menu->Pause();
  Frame([] { Input::setKey(Key::Escape, true); });
  EXPECT_FALSE(menu->PauseMenu->activeSelf()) << "the back key resumes after the wreck too";
  EXPECT_EQ(engine::Time::scale(), 1.0f);
  Frame([] { Input::setKey(Key::Escape, false); });

  // With PlayMenu inactive and the pause panel closed, a press has nothing to resume and must not
  // open the panel or stop time.
  menu->PlayMenu->setActive(false);  // the game-over panel has taken its place
  Frame([] { Input::setKey(Key::Escape, true); });
  EXPECT_FALSE(menu->PauseMenu->activeSelf()) << "no pause over the game-over panel";
  EXPECT_EQ(engine::Time::scale(), 1.0f);
  GamePlay::GameEnd = false;
}

// A tap whose press and release arrive in the same frame toggles the panel once, every time.
TEST_F(DesktopControlsTest, AQuickTapOfTheBackKeyPausesAndResumesEachTime) {
  struct Case {
    const char* name;
    std::function<void(bool)> press;
  };
  const Case cases[] = {{"Escape", [](bool down) { Input::setKey(Key::Escape, down); }},
                        {"gamepad back", [](bool down) { Input::setGamepadButton(GamepadButton::Back, down); }}};
  for (const Case& c : cases) {
    for (int tap = 1; tap <= 6; ++tap) {
      // The key is up again before the engine's frame runs, so controls that looked only at held
      // keys would miss the tap.
      Frame([&] {
        c.press(true);
        c.press(false);
      });
      // Odd taps pause and even taps resume. Six taps end with the panel closed, which is the
      // state the second case needs to start from.
      const bool paused = tap % 2 == 1;
      EXPECT_EQ(menu->PauseMenu->activeSelf(), paused) << c.name << ", tap " << tap;
      EXPECT_EQ(engine::Time::scale(), paused ? 0.0f : 1.0f) << c.name << ", tap " << tap;
      // A frame without events shows that the tap was used up and does not toggle the panel a
      // second time.
      Frame();
      EXPECT_EQ(menu->PauseMenu->activeSelf(), paused) << c.name << ", tap " << tap << ": and stays so";
    }
  }
}

// Uses no fixture, so there is no stick to write to and no panel to open. The controls have to get
// through three frames with a key, the back key and the trigger all down, and leave time running.
TEST(DesktopControls, WithoutSticksOrMenuTheKeysDoNothing) {
  test::ScriptWorld world;
  world.engine().addSystem(std::make_unique<app::DesktopControls>());
  Input::setKey(Key::W, true);
  Input::setKey(Key::Escape, true);
  Input::setGamepadAxis(GamepadAxis::RightTrigger, 1.0f);
  world.run(3);
  EXPECT_EQ(engine::Time::scale(), 1.0f);
}

}  // namespace
