// The real menu scene, pressed through the input as a finger would: whatever panel opens and closes,
// the menu's own buttons take touches again afterwards.
#include <gtest/gtest.h>

#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/LocalHttpServer.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kMenuScene = 1;

class Menu {
 public:
  Menu() {
    content::AddEngineSystems(engine_, true);
    content::RegisterScenes(engine_,
                            {.locationUrl = test::RefusedUrl(), .projectPageUrl = "https://siren-city.example/"});
    engine_.loadSceneNow(kMenuScene);
    frames(30);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine::Input::beginFrame(kFrame);
      engine_.frame(kFrame);
    }
  }
  engine::Vec2 centreOf(const std::string& name) {
    engine::GameObject* object = engine_.world().findByName(name);
    return object ? object->getComponent<engine::RectTransform>()->worldRect().center() : engine::Vec2(-1.0f);
  }
  /// The name of the button a finger at the centre of `name` would press, or "".
  std::string buttonUnder(const std::string& name) {
    engine::Graphic* hit = engine::UiSystem::current()->raycast(centreOf(name));
    auto* button = hit ? hit->gameObject().getComponentInParent<engine::Button>() : nullptr;
    return button ? button->gameObject().name() : "";
  }
  void tap(const std::string& name) {
    engine::Vec2 at = centreOf(name);
    // As the window does: the frame's input starts, the finger's events come in, the frame runs.
    engine::Input::beginFrame(kFrame);
    engine::Input::fingerDown(1, at);
    engine_.frame(kFrame);
    engine::Input::beginFrame(kFrame);
    engine::Input::fingerUp(1, at);
    engine_.frame(kFrame);
    frames(60);  // past every panel's opening or closing delay
  }

 private:
  engine::Engine engine_;
};

TEST(MenuReach, AfterTheSettingsOrTheModeSelectionCloseTheMenuButtonsTakeTouchesAgain) {
  Menu menu;
  ASSERT_EQ(menu.buttonUnder("PlayButton"), "PlayButton");
  menu.tap("SettingsButton");
  EXPECT_EQ(menu.buttonUnder("CloseButton"), "CloseButton");
  menu.tap("CloseButton");
  for (const char* name : {"PlayButton", "SettingsButton", "VideoButton", "RateButton"}) {
    EXPECT_EQ(menu.buttonUnder(name), name) << "after the settings";
  }
  menu.tap("PlayButton");
  EXPECT_EQ(menu.buttonUnder("BackButton"), "BackButton");
  menu.tap("BackButton");
  EXPECT_EQ(menu.buttonUnder("PlayButton"), "PlayButton") << "after the mode selection";
  // The settings open again after having been closed once.
  menu.tap("SettingsButton");
  EXPECT_EQ(menu.buttonUnder("CloseButton"), "CloseButton");
}

}  // namespace
