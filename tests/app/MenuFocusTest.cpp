// A whole visit with the keyboard alone, and again with a gamepad alone, on the real scenes: from
// the first frame of the menu through a purchase, the achievements and the leaderboard, the
// settings, the mode selection, a game with its pause, restart and game over, the ad card, and a
// second game. Each step names the button that must hold the focus after it and what it must have
// done.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Script/Controller/MyJoystick.h"
#include "Script/GUI/LeaderboardPanel.h"
#include "Script/GUI/MainMenu.h"
#include "Script/Language/Language.h"
#include "Script/Language/TextReader.h"
#include "Script/Player/Car.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "Script/Tags.h"
#include "app/DesktopControls.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "content/TextCodes.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/LocalAdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Text.h"
#include "tests/support/LocalHttpServer.h"

namespace {

using engine::GamepadAxis;
using engine::GamepadButton;
using engine::Input;
using engine::InputDevice;
using engine::Key;

constexpr float kFrame = 1.0f / 60.0f;

// What the player does: a direction, press, back, and the few things a test does in their place
// (holding the stick forward to drive, the police wrecking the car, waiting).
enum class Act { Up, Down, Left, Right, Press, Back, DriveOn, DriveOff, Wreck, Wait };

// The game as main() runs it headless, with the desktop's keys and pad, and an ad card that stays
// until it is closed.
class Visit {
 public:
  explicit Visit(InputDevice device) : device_(device) {
    Input::reset();
    engine_.addSystem(std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{}));
    engine_.addSystem(std::make_unique<app::DesktopControls>());
    content::AddEngineSystems(engine_, true);
    content::RegisterScenes(engine_,
                            {.locationUrl = test::RefusedUrl(), .projectPageUrl = "https://siren-city.example/"});
    engine_.prefs().setInt(kKeyLanguageSet, 1);
    engine_.prefs().setInt(kKeyCoinNumber, 100);
    engine_.loadSceneNow(kSceneStartup);
    while (engine_.currentScene() != kSceneMenu) frame();
    frame();  // the menu's first frame
  }
  ~Visit() { Input::reset(); }

  engine::Engine& engine() { return engine_; }
  InputDevice device() const { return device_; }
  void frame(const std::function<void()>& events = {}) {
    Input::beginFrame(kFrame);
    if (events) events();
    engine_.frame(kFrame);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  std::string focused() const {
    engine::Button* b = engine::FocusNavigator::current()->focused();
    return b ? b->gameObject().name() : "";
  }
  engine::GameObject* find(const std::string& name) { return engine_.world().findByName(name); }

  void act(Act a) {
    switch (a) {
      case Act::Up: tap(Key::Up, GamepadButton::DPadUp); break;
      case Act::Down: tap(Key::S, GamepadButton::DPadDown); break;
      case Act::Left: push(Key::Left, -1.0f); break;
      case Act::Right: push(Key::D, 1.0f); break;
      case Act::Press: tap(Key::Return, GamepadButton::South); break;
      case Act::Back: tap(Key::Escape, GamepadButton::East); break;
      case Act::DriveOn: hold(true); break;
      case Act::DriveOff: hold(false); break;
      case Act::Wreck:
        if (Car* car = engine_.world().findComponent<Car>()) car->Health = 0.0f;
        break;
      case Act::Wait: break;
    }
  }

 private:
  void tap(Key key, GamepadButton button) {
    for (bool down : {true, false}) {
      frame(
          [&] { device_ == InputDevice::Keyboard ? Input::setKey(key, down) : Input::setGamepadButton(button, down); });
    }
  }
  // Left and right: a key, or the left stick pushed and let go.
  void push(Key key, float stick) {
    for (bool down : {true, false}) {
      frame([&] {
        if (device_ == InputDevice::Keyboard) {
          Input::setKey(key, down);
        } else {
          Input::setGamepadAxis(GamepadAxis::LeftX, down ? stick : 0.0f);
        }
      });
    }
  }
  void hold(bool on) {
    frame([&] {
      device_ == InputDevice::Keyboard ? Input::setKey(Key::W, on)
                                       : Input::setGamepadAxis(GamepadAxis::LeftY, on ? 1.0f : 0.0f);
    });
  }

  InputDevice device_;
  engine::Engine engine_{3};
};

// What a step must have done; an empty answer is success, else what is wrong.
using Effect = std::function<std::string(Visit&)>;

Effect SceneIs(int scene) {
  return [scene](Visit& v) {
    return v.engine().currentScene() == scene ? "" : "scene " + std::to_string(v.engine().currentScene());
  };
}
Effect FreshScene() {
  return [](Visit& v) { return v.engine().time().sinceSceneLoad < 1.0f ? "" : "the scene was not loaded again"; };
}
Effect Stored(const std::string& key, int value) {
  return [key, value](Visit& v) {
    const int stored = v.engine().prefs().getInt(key);
    return stored == value ? "" : key + " is " + std::to_string(stored);
  };
}
Effect SoundOff() {
  return [](Visit& v) { return v.engine().prefs().getFloat(kKeyGameVolume) == 0.0f ? "" : "sound still on"; };
}
Effect Shows(const std::string& name, bool shown = true) {
  return [name, shown](Visit& v) {
    engine::GameObject* o = v.find(name);
    return (o && o->activeInHierarchy()) == shown ? "" : name + (shown ? " not shown" : " still shown");
  };
}
Effect LeaderboardTab(int mode) {
  return [mode](Visit& v) {
    auto* panel = v.engine().world().findComponent<LeaderboardPanel>();
    return panel && panel->Mode == mode ? "" : "the leaderboard shows another mode";
  };
}
Effect TimeScale(float scale) {
  return [scale](Visit&) {
    return engine::Time::scale() == scale ? "" : "time scale " + std::to_string(engine::Time::scale());
  };
}
Effect ViewedCar(int car) {
  return [car](Visit& v) {
    auto* menu = v.engine().world().findComponent<MainMenu>();
    return menu && menu->PlayerSelectNumber == car ? "" : "another car on the pedestal";
  };
}
// The car drives on the stick the keys or the pad press, as before there was a focus.
Effect Driving() {
  return [](Visit&) {
    engine::GameObject* o = engine::Objects::FindWithTag(kTagMoveStick);
    auto* stick = o ? o->getComponent<MyJoystick>() : nullptr;
    return stick && stick->Move == 1 && stick->inputVector.z > 0.9f ? "" : "the car is not driving forward";
  };
}
// The label in the element shows the entry for the keyboard or for the pad, whichever the visit uses.
Effect Says(const std::string& element, int keys, int pad) {
  return [element, keys, pad](Visit& v) {
    engine::GameObject* o = v.find(element);
    auto* reader = o ? o->getComponentInChildren<TextReader>() : nullptr;
    const int code = v.device() == InputDevice::Keyboard ? keys : pad;
    return reader && reader->textCode == code ? "" : element + " names another device's controls";
  };
}
// The ad card's line under it reads the entry for the keyboard or the pad, in the stored language.
Effect CardSays(int keys, int pad) {
  return [keys, pad](Visit& v) {
    engine::GameObject* o = v.find("Countdown");
    auto* line = o ? o->getComponent<engine::Text>() : nullptr;
    const int code = v.device() == InputDevice::Keyboard ? keys : pad;
    const std::string* want =
        Language::Instant->Texts.at(static_cast<size_t>(code)).inLanguage(v.engine().prefs().getInt(kKeyLanguage));
    return line && want && line->text() == *want ? "" : "the card's line reads \"" + (line ? line->text() : "") + "\"";
  };
}
Effect CardUp(bool up) {
  return [up](Visit& v) {
    auto* ads = v.engine().system<engine::LocalAdService>();
    return (ads->card() != nullptr) == up ? "" : up ? "no card" : "the card is still up";
  };
}

struct Step {
  Act act;
  float waitSeconds;  // after the act, before the checks
  const char* focus;  // the button with the focus then ("" none)
  std::vector<Effect> effects;
};

// One walk for both devices: the same presses, the keys' or the pad's.
const std::vector<Step>& TheVisit() {
  static const std::vector<Step> steps = {
      {Act::Wait, 0.0f, "PlayButton", {SceneIs(kSceneMenu)}},
      // The garage: onto the carousel, one car along, down to Buy, bought.
      {Act::Left, 0.0f, "Carousel", {}},
      {Act::Right, 0.5f, "Carousel", {ViewedCar(1), Shows("BuyButton")}},
      {Act::Down, 0.0f, "BuyButton", {}},
      {Act::Press, 0.1f, "PlayButton", {Stored(CarKey(1), 1), Stored(kKeyPlayerSelect, 1), Stored(kKeyCoinNumber, 40)}},
      // Up the side of the menu to the settings.
      {Act::Up, 0.0f, "AchievementButton", {}},
      // The achievements and the leaderboard: each takes the focus, back gives it to its button.
      {Act::Press, 0.5f, "BackButton", {Shows("AchievementMenu")}},
      {Act::Back, 0.6f, "AchievementButton", {Shows("AchievementMenu", false), Shows("MenuTransform", false)}},
      {Act::Up, 0.0f, "LeaderboardButton", {}},
      {Act::Press, 0.5f, "SearchAndDestroyTab", {Shows("LeaderboardMenu"), LeaderboardTab(0)}},
      {Act::Right, 0.0f, "SurvivalTab", {}},
      {Act::Press, 0.1f, "SurvivalTab", {LeaderboardTab(1)}},
      {Act::Down, 0.0f, "BackButton", {}},
      {Act::Press, 0.6f, "LeaderboardButton", {Shows("LeaderboardMenu", false)}},
      {Act::Down, 0.0f, "AchievementButton", {}},
      {Act::Left, 0.0f, "Carousel", {}},
      {Act::Up, 0.0f, "VideoButton", {}},
      {Act::Up, 0.0f, "RateButton", {}},
      {Act::Up, 0.0f, "SettingsButton", {}},
      {Act::Press, 0.5f, "LanguageButton0", {Shows("SettingMenu")}},
      {Act::Right, 0.0f, "LanguageButton1", {}},
      {Act::Press, 0.1f, "LanguageButton1", {Stored(kKeyLanguage, 1)}},
      {Act::Up, 0.0f, "VoiceBTN", {}},
      {Act::Press, 0.1f, "VoiceBTN", {SoundOff()}},
      {Act::Back, 0.6f, "SettingsButton", {Shows("SettingMenu", false), Shows("MenuTransform", false)}},
      // The mode selection, closed with back, then Survival.
      {Act::Right, 0.0f, "Carousel", {}},
      {Act::Down, 0.0f, "PlayButton", {}},
      {Act::Press, 0.5f, "SearchAndDestroyButton", {Shows("ModeSelectMenu")}},
      {Act::Back, 0.6f, "PlayButton", {Shows("ModeSelectMenu", false)}},
      {Act::Press, 0.5f, "SearchAndDestroyButton", {}},
      {Act::Right, 0.0f, "SurvivalButton", {}},
      {Act::Press, 0.8f, "", {SceneIs(kSceneSurvival), Stored(kKeyGameType, 1)}},
      // Play: no focus, the same keys drive; the first game's hint names this device's fire control.
      {Act::DriveOn, 0.5f, "", {Driving()}},
      {Act::Wait,
       3.5f,
       "",
       {Shows("ShootingTutorial"), Says("ShootingTutorial", content::kTextHoldFireKeys, content::kTextHoldFirePad)}},
      {Act::DriveOff, 0.0f, "", {}},
      // Pause, restart; pause, resume.
      {Act::Back, 0.0f, "ResumeButton", {Shows("PauseMenu"), TimeScale(0.0f)}},
      {Act::Down, 0.0f, "RestartButton", {}},
      {Act::Press, 0.1f, "", {SceneIs(kSceneSurvival), FreshScene(), TimeScale(1.0f)}},
      {Act::Back, 0.0f, "ResumeButton", {Shows("PauseMenu")}},
      {Act::Press, 0.0f, "", {Shows("PauseMenu", false), TimeScale(1.0f)}},
      // Game over: back does nothing there; the rewarded video, closed once it may be; the menu.
      {Act::Wreck, 2.2f, "RestartButton", {Shows("GameOverMenu")}},
      {Act::Back, 0.1f, "RestartButton", {Shows("GameOverMenu"), Shows("PauseMenu", false)}},
      {Act::Down, 0.0f, "VideoButton", {}},
      {Act::Press, 0.2f, "", {CardUp(true)}},
      {Act::Back, 1.0f, "", {CardUp(true)}},
      {Act::Wait, 4.5f, "CloseButton", {CardSays(content::kTextCloseHintKeys, content::kTextCloseHintPad)}},
      {Act::Back, 0.1f, "VideoButton", {CardUp(false), Stored(kKeyCoinNumber, 60)}},
      {Act::Down, 0.0f, "MainMenuButton", {}},
      {Act::Press, 0.1f, "PlayButton", {SceneIs(kSceneMenu), CardUp(false)}},
      // The other mode, left for the menu from its pause panel.
      {Act::Press, 0.5f, "SearchAndDestroyButton", {}},
      {Act::Press, 0.8f, "", {SceneIs(kSceneSearchAndDestroy), Stored(kKeyGameType, 0)}},
      {Act::Back, 0.0f, "ResumeButton", {Shows("PauseMenu")}},
      {Act::Down, 0.0f, "RestartButton", {}},
      {Act::Down, 0.0f, "MainMenuButton", {}},
      // This time the one-in-two draw shows an interstitial over the menu: closed with the press.
      {Act::Press, 0.1f, "", {SceneIs(kSceneMenu), CardUp(true)}},
      {Act::Wait, 3.0f, "CloseButton", {CardSays(content::kTextCloseHintKeys, content::kTextCloseHintPad)}},
      {Act::Press, 0.1f, "PlayButton", {CardUp(false)}},
  };
  return steps;
}

class MenuFocus : public ::testing::TestWithParam<InputDevice> {};

TEST_P(MenuFocus, AWholeVisitGoesByTheKeysOrThePadAloneWithTheFocusWhereItShouldBe) {
  Visit visit(GetParam());
  const std::vector<Step>& steps = TheVisit();
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& step = steps[i];
    visit.act(step.act);
    visit.frames(static_cast<int>(step.waitSeconds * 60.0f + 0.5f));
    ASSERT_EQ(visit.focused(), step.focus) << "step " << i;
    for (const Effect& effect : step.effects) {
      const std::string wrong = effect(visit);
      ASSERT_EQ(wrong, "") << "step " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Devices, MenuFocus, ::testing::Values(InputDevice::Keyboard, InputDevice::Gamepad),
                         [](const auto& info) { return info.param == InputDevice::Keyboard ? "Keyboard" : "Gamepad"; });

}  // namespace
