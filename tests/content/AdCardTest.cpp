// The desktop's ad card over the real scenes: it hides what is under it, it covers the scene the
// player is going to, and once it closes the screen under it takes taps again.
#include <gtest/gtest.h>

#include <string>

#include "Script/GUI/MainMenu.h"
#include "Script/GUI/MenuManager.h"
#include "Script/SceneIndex.h"
#include "content/AdCard.h"
#include "content/Tuning.h"
#include "engine/core/GameObject.h"
#include "engine/platform/LocalAdService.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/content/Screens.h"

namespace {

using engine::GameObject;

constexpr int kSurvival = 1;

GameObject* Find(const GameObject& root, const std::string& name) {
  for (size_t i = 0; i < root.transform().childCount(); ++i) {
    GameObject& child = root.transform().child(i).gameObject();
    if (child.name() == name) return &child;
    if (GameObject* found = Find(child, name)) return found;
  }
  return nullptr;
}

struct Card {
  explicit Card(test::GameScreens& s) : screens(s), service(*s.engine().system<engine::LocalAdService>()) {}
  GameObject& root() { return *screens.engine().system<content::AdCard>()->root(); }
  // Waits out the card's countdown in wall time (a suspended game's frames still count it), then
  // presses its close button.
  void close() {
    screens.frames(static_cast<int>(engine::LocalAdService::kRewardedSeconds * 60.0f) + 2);
    GameObject* button = Find(root(), "CloseButton");
    ASSERT_TRUE(button && button->activeInHierarchy());
    screens.tap(*button);
    ASSERT_EQ(service.card(), nullptr);
  }
  test::GameScreens& screens;
  engine::LocalAdService& service;
};

// A Survival game just over, its panel shown; returns the panel.
GameObject& GameOverPanel(test::GameScreens& screens) {
  screens.openPlay(kSurvival);
  MenuManager& menu = *screens.engine().world().findComponent<MenuManager>();
  menu.GameOver();
  screens.frames(1);
  return *menu.GameOverMenu;
}

// From the game-over panel to the menu, until the one-in-two draw shows an interstitial.
void LeaveAGameForAnInterstitial(test::GameScreens& screens) {
  Card card(screens);
  for (int attempt = 0; attempt < 20 && !card.service.card(); ++attempt) {
    screens.tap(*Find(GameOverPanel(screens), "MainMenuButton"));
    ASSERT_TRUE(!card.service.card() || card.service.card()->kind == engine::AdKind::Interstitial);
  }
  ASSERT_NE(card.service.card(), nullptr) << "twenty exits without an interstitial";
}

TEST(AdCard, AnInterstitialCoversTheMenuThePlayerIsGoingToAndHidesItWhole) {
  test::GameScreens screens;
  LeaveAGameForAnInterstitial(screens);
  EXPECT_EQ(screens.engine().currentScene(), kSceneMenu) << "not the frozen game-over panel";
  Card card(screens);
  for (const char* part : {"Cover", "Card"}) {
    GameObject* element = Find(card.root(), part);
    ASSERT_NE(element, nullptr) << part;
    EXPECT_EQ(element->getComponent<engine::Image>()->color.a, 1.0f) << part << " lets the screen under it show";
  }
}

// Every card promotes a car of the garage by name, the first of the run as well.
TEST(AdCard, EachCardNamesTheNextCarOfTheGarage) {
  test::GameScreens screens;
  screens.openMenu();
  Card card(screens);
  const auto& garage = content::GameTuning().garage;
  ASSERT_GE(garage.size(), 2u);
  for (size_t shown = 0; shown < 2; ++shown) {
    screens.showCard(true);
    GameObject* name = Find(card.root(), "CarName");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->getComponent<engine::Text>()->text(), garage[shown].name) << "card " << shown;
    card.close();
    screens.frames(10);  // the placement loads again
  }
}

TEST(AdCard, AfterTheCardClosesTheScreenUnderItTakesTheNextTap) {
  test::GameScreens screens;
  LeaveAGameForAnInterstitial(screens);
  Card card(screens);
  card.close();
  screens.tap(*screens.engine().world().findByName("SettingsButton"));
  screens.frames(30);
  EXPECT_TRUE(screens.engine().world().findComponent<MainMenu>()->SettingPage) << "after an interstitial";

  // A rewarded video asked for on the game-over panel leaves the panel working under it.
  GameObject& panel = GameOverPanel(screens);
  screens.tap(*Find(panel, "VideoButton"));
  ASSERT_NE(card.service.card(), nullptr);
  card.close();
  screens.tap(*Find(panel, "RestartButton"));
  screens.frames(2);
  EXPECT_LT(screens.engine().time().sinceSceneLoad, 0.1) << "the restart button took the tap";
}

}  // namespace
