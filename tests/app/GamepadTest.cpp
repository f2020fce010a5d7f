// A gamepad plugged in while the menu is open, driving it through SDL's real controller path: SDL's
// mapping and events, the window's translation, the focus. Needs a display (Xvfb in the test run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Script/GUI/MainMenu.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/VirtualGamepad.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"

namespace {

using engine::GamepadButton;
using engine::Input;
using engine::VirtualGamepad;

constexpr float kFrame = 1.0f / 60.0f;

struct Gamepad : ::testing::TestWithParam<VirtualGamepad::Labels> {
  std::unique_ptr<engine::Window> window;
  std::unique_ptr<engine::Engine> engine;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    window = engine::Window::open({1280, 720, false, "Siren City gamepad"});
    ASSERT_TRUE(window);
    engine = std::make_unique<engine::Engine>(1);
    engine->prefs().setInt(kKeyLanguageSet, 1);
    Input::reset();
    engine->addSystem(std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{}));
    content::AddEngineSystems(*engine, true);
    content::RegisterScenes(*engine, {.locationUrl = "http://127.0.0.1:9"});
    engine->loadSceneNow(kSceneMenu);
    frames(5);
  }
  void TearDown() override {
    Input::reset();
    engine.reset();
  }

  // A frame as the window's loop runs it: the frame starts, SDL's events come in, the game steps.
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      Input::beginFrame(kFrame);
      window->pollEvents();
      engine->frame(kFrame);
    }
  }
  void press(VirtualGamepad& pad, GamepadButton button) {
    pad.setButton(button, true);
    frames(2);
    pad.setButton(button, false);
    frames(2);
  }
  std::string focused() {
    engine::Button* b = engine::FocusNavigator::current()->focused();
    return b ? b->gameObject().name() : "";
  }
  MainMenu& menu() { return *engine->world().findComponent<MainMenu>(); }
};

TEST_P(Gamepad, OnePluggedInWhileTheMenuIsOpenWorksAtOnceAndConfirmsWithItsBottomButton) {
  ASSERT_EQ(focused(), "PlayButton");
  auto pad = VirtualGamepad::plugIn(GetParam());
  ASSERT_TRUE(pad);
  EXPECT_EQ(pad->symbolLabels(), GetParam() == VirtualGamepad::Labels::Symbols);
  frames(2);

  press(*pad, GamepadButton::DPadUp);
  EXPECT_EQ(focused(), "AchievementButton");
  EXPECT_EQ(Input::lastDevice(), engine::InputDevice::Gamepad);
  press(*pad, GamepadButton::DPadDown);
  ASSERT_EQ(focused(), "PlayButton");
  press(*pad, GamepadButton::South);  // the bottom face button, whatever it shows
  frames(30);
  EXPECT_TRUE(menu().ModeSelectPage);
  EXPECT_EQ(focused(), "SearchAndDestroyButton");
  pad->setLeftStick({0.9f, 0.0f});
  frames(2);
  pad->setLeftStick({0.0f, 0.0f});
  frames(2);
  EXPECT_EQ(focused(), "SurvivalButton");
  press(*pad, GamepadButton::East);
  frames(40);
  EXPECT_FALSE(menu().ModeSelectPage);
  EXPECT_EQ(focused(), "PlayButton");

  // Pulled out with the D-pad held: the focus moves once for the press and never again.
  pad->setButton(GamepadButton::DPadUp, true);
  frames(3);
  ASSERT_EQ(focused(), "AchievementButton");
  pad.reset();
  frames(60);
  EXPECT_EQ(focused(), "AchievementButton");
}

INSTANTIATE_TEST_SUITE_P(FaceButtons, Gamepad,
                         ::testing::Values(VirtualGamepad::Labels::Letters, VirtualGamepad::Labels::Symbols),
                         [](const auto& info) {
                           return info.param == VirtualGamepad::Labels::Symbols ? "Symbols" : "Letters";
                         });

}  // namespace
