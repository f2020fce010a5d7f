/*
 * Drives the main menu's button handlers and back key in a hand-built scene, then checks panels,
 * stored preferences, sound, labels and scene loads. A test builds a MenuScene, writes the
 * preferences that start-up is to read, and only then calls open(). It calls handlers on
 * scene.menu directly and moves time on with frame() or seconds(). Delayed steps are checked just
 * before and just after they are due. Audio volume and the URL opener are reached through static
 * calls, so they are not tied to one scene.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Script/Ad/AdManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalAdService.h"
#include "engine/ui/Font.h"
#include "tests/Script/GUI/MenuScene.h"

using engine::AudioListener;
using engine::Input;
using engine::Key;
using test::MenuScene;

namespace {

// The sound button's colour tells its state: full alpha while sound is on, half alpha while it is
// off.
const engine::Vec4 kOpaque{1, 1, 1, 1};
const engine::Vec4 kHalf{1, 1, 1, 0.5f};

// The key goes down through the callback given to frame() and comes up right after it, so later
// frames do not see it held and close a second panel.
void PressEscape(MenuScene& scene) {
  scene.frame([] { Input::setKey(Key::Escape, true); });
  Input::setKey(Key::Escape, false);
}

TEST(MenuNavigation, TheModeSelectionOpensAfter04SAndStartsSurvival06SAfterItsButton) {
  MenuScene scene;
  scene.open();
  scene.frame();
  scene.menu->GoTOModeSelect();
  EXPECT_TRUE(scene.backdrop->activeSelf());
  EXPECT_EQ(scene.backdropAnimator->state(), "Open");
  // The checks bracket the 0.4 s delay: at 0.38 s the panel is still hidden, at 0.38 + 0.04 = 0.42
  // s it is shown. The margins keep the test independent of the exact frame on which the wait
  // ends.
  scene.seconds(0.38);
  EXPECT_FALSE(scene.menu->ModeSelectPage);
  EXPECT_FALSE(scene.modeSelect->activeSelf());
  scene.seconds(0.04);
  EXPECT_TRUE(scene.menu->ModeSelectPage);
  EXPECT_TRUE(scene.modeSelect->activeSelf());

  scene.menu->GoToGame(1);
  // The chosen mode is stored at once, while the scene change waits for the panel's exit
  // animation. Here too 0.58 s and 0.62 s bracket the delay, 0.6 s.
  EXPECT_EQ(scene.prefs().getInt("GameType"), 1);
  EXPECT_EQ(scene.modeSelectAnimator->state(), "Out");
  scene.seconds(0.58);
  EXPECT_EQ(scene.world.engine().currentScene(), -1) << "still the menu";
  scene.seconds(0.04);
  EXPECT_EQ(scene.world.engine().currentScene(), 3);
}

// A second press of Play while the mode selection is open does nothing: the backdrop does not
// fade in again. Within the first 0.4 s it still replays the opening.
TEST(MenuNavigation, PlayPressedAgainWhileTheModeSelectionIsOpenChangesNothing) {
  MenuScene scene;
  scene.open();
  scene.frame();
  scene.menu->GoTOModeSelect();
  scene.seconds(0.2);
  // The fade must still be under way here; on a finished one the next press would not show a
  // restart from a partial fade.
  ASSERT_LT(scene.backdropAnimator->alpha(), 0.9f);
  scene.menu->GoTOModeSelect();
  EXPECT_EQ(scene.backdropAnimator->alpha(), 0.0f) << "before the panel shows, a press starts the fade again";
  // Counted from the second press, 0.5 s is past the 0.4 s opening delay, so the panel is open
  // whichever press the delay runs from.
  scene.seconds(0.5);
  ASSERT_TRUE(scene.menu->ModeSelectPage);
  ASSERT_EQ(scene.backdropAnimator->alpha(), 1.0f);
  scene.menu->GoTOModeSelect();
  // One frame passes before the check, so a fade wrongly restarted by the press would have had
  // time to show.
  scene.frame();
  EXPECT_EQ(scene.backdropAnimator->alpha(), 1.0f) << "open: the backdrop stays as it is";
  EXPECT_TRUE(scene.modeSelect->activeSelf());
}

TEST(MenuNavigation, SearchAndDestroyLoadsSceneTwoAndAnyOtherModeNothing) {
  // Mode 7 stands for an unhandled mode: its number is still stored, but the scene stays at -1.
  // The 1.0 s wait is well past the 0.6 s load delay, so a late load would be caught.
  for (auto [type, expected] : {std::pair{0, 2}, std::pair{7, -1}}) {
    MenuScene scene;
    scene.open();
    scene.frame();
    scene.menu->GoToGame(type);
    scene.seconds(1.0);
    EXPECT_EQ(scene.prefs().getInt("GameType"), type);
    EXPECT_EQ(scene.world.engine().currentScene(), expected) << type;
  }
}

TEST(MenuNavigation, TheBackKeyClosesWhicheverPanelIsOpenAndOtherwiseDoesNothing) {
  MenuScene scene;
  scene.open();
  scene.frame();
  PressEscape(scene);
  // Waiting 0.6 s outlasts the 0.5 s closing delay, so a delayed reaction to the key would show up
  // too.
  scene.seconds(0.6);
  EXPECT_EQ(scene.backdropAnimator->state(), "") << "no panel: nothing happens";
  EXPECT_FALSE(scene.backdrop->activeSelf());

  scene.menu->GoTOModeSelect();
  scene.seconds(0.45);
  PressEscape(scene);
  EXPECT_EQ(scene.backdropAnimator->state(), "Close");
  EXPECT_EQ(scene.modeSelectAnimator->state(), "Back");
  EXPECT_TRUE(scene.modeSelect->activeSelf()) << "the panel stays during its animation";
  // Closing takes 0.5 s, bracketed by 0.45 s and 0.51 s. Until then ModeSelectPage stays true and
  // the panel object stays active; both change together with the backdrop.
  scene.seconds(0.45);
  EXPECT_TRUE(scene.menu->ModeSelectPage);
  scene.seconds(0.06);
  EXPECT_FALSE(scene.menu->ModeSelectPage);
  EXPECT_FALSE(scene.modeSelect->activeSelf());
  EXPECT_FALSE(scene.backdrop->activeSelf());

  scene.menu->SettingOpen();
  EXPECT_EQ(scene.backdropAnimator->state(), "Open");
  scene.seconds(0.38);
  EXPECT_FALSE(scene.settings->activeSelf());
  scene.seconds(0.04);
  EXPECT_TRUE(scene.menu->SettingPage);
  EXPECT_TRUE(scene.settings->activeSelf());
  // Unlike the mode selection, the settings object is hidden on the key press itself, while
  // SettingPage stays true until the 0.5 s have passed. The flag and the object therefore disagree
  // for a while.
  PressEscape(scene);
  EXPECT_FALSE(scene.settings->activeSelf()) << "the settings go at once";
  EXPECT_EQ(scene.backdropAnimator->state(), "Close");
  scene.seconds(0.45);
  EXPECT_TRUE(scene.menu->SettingPage);
  scene.seconds(0.06);
  EXPECT_FALSE(scene.menu->SettingPage);
  // Left active, the faded backdrop would take every touch and lock the menu.
  EXPECT_FALSE(scene.backdrop->activeSelf()) << "the backdrop goes after the settings, as after the mode selection";
}

TEST(MenuSettings, TheSoundSwitchMutesEverythingAndStaysOffIntoTheNextRun) {
  // Declared before both scenes, so the directory outlives them. The inner block ends the first
  // run before the second opens the same database file.
  test::TempDir store;
  {
    MenuScene first(engine::SqlitePreferenceStore::Open(store / "prefs.db"));
    first.prefs().setFloat("GameVolume", 1.0f);  // what the first start-up writes
    first.open();
    EXPECT_EQ(AudioListener::volume(), 1.0f);
    EXPECT_EQ(first.voice->color, kOpaque);
    EXPECT_TRUE(first.soundOnLook->activeSelf());
    EXPECT_FALSE(first.soundOffLook->activeSelf());
    first.frame();
    first.menu->VoiceBtn();
    EXPECT_EQ(first.prefs().getFloat("GameVolume"), 0.0f);
    EXPECT_EQ(AudioListener::volume(), 0.0f);
    EXPECT_EQ(first.voice->color, kHalf);
    EXPECT_FALSE(first.soundOnLook->activeSelf()) << "the caption and icon say the sound is off";
    EXPECT_TRUE(first.soundOffLook->activeSelf());
  }
  MenuScene next(engine::SqlitePreferenceStore::Open(store / "prefs.db"));
  next.open();
  // Checked before any frame has run, so open() alone has to bring back the stored state.
  EXPECT_EQ(AudioListener::volume(), 0.0f) << "applied when the menu object is created";
  EXPECT_EQ(next.voice->color, kHalf);
  EXPECT_TRUE(next.soundOffLook->activeSelf());
  EXPECT_FALSE(next.soundOnLook->activeSelf());
  next.frame();
  next.menu->VoiceBtn();
  EXPECT_EQ(next.prefs().getFloat("GameVolume"), 1.0f);
  EXPECT_EQ(AudioListener::volume(), 1.0f);
  EXPECT_EQ(next.voice->color, kOpaque);
  EXPECT_TRUE(next.soundOnLook->activeSelf());
  EXPECT_FALSE(next.soundOffLook->activeSelf());
}

TEST(MenuSettings, AnythingButExactlyOneIsSoundOff) {
  // The comparison with 1 is exact: 0.5 gives silence rather than half volume, and 0.999 is not
  // rounded up.
  for (float stored : {0.0f, 0.5f, 0.999f}) {
    MenuScene scene;
    scene.prefs().setFloat("GameVolume", stored);
    scene.open();
    EXPECT_EQ(AudioListener::volume(), 0.0f) << stored;
    EXPECT_EQ(scene.voice->color, kHalf) << stored;
  }
}

TEST(MenuSettings, TheVideoButtonShowsARewardedVideoThatPaysTwentyCoins) {
  MenuScene scene;
  // The engine takes ownership of the service, and the reference is kept to count requests. With
  // closeItself the video ends without anyone closing it.
  auto& ads = scene.world.engine().addSystem(
      std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{.closeItself = true}));
  scene.prefs().setInt("CoinNumber", 35);
  scene.open();
  scene.world.world().create("Ads").addComponent<AdManager>();
  scene.frames(10);  // the service is up and the video loaded
  scene.menu->WatchVideo();
  EXPECT_EQ(ads.showRequests("Rewarded_iOS"), 1);
  // The wait covers the whole video plus 1.5 s for closing and paying: 35 + 20 = 55 coins.
  scene.seconds(engine::LocalAdService::kRewardedSeconds + 1.5);
  EXPECT_EQ(scene.prefs().getInt("CoinNumber"), 55);
  EXPECT_EQ(scene.coins->text(), "55") << "the garage shows the new balance";
}

TEST(MenuSettings, LanguageButtonThreeMovesTheOutlineAndSwitchesActiveLabelsToFrench) {
  MenuScene scene;
  scene.open();
  engine::Text& hidden = scene.world.world().create("hidden label").addComponent<engine::Text>();
  hidden.gameObject().setTag("Texts");
  // No textCode is set on this reader, yet it is expected to show entry 0, the same entry as the
  // visible label.
  hidden.gameObject().addComponent<TextReader>().myText = &hidden;
  hidden.gameObject().setActive(false);
  scene.frame();
  EXPECT_EQ(scene.enabledOutline(), 0) << "the start-up marks the stored language";
  ASSERT_TRUE(Language::Instant);
  const lang& play = Language::Instant->Texts.at(0);
  EXPECT_EQ(scene.label->text(), play.english);
  EXPECT_EQ(scene.label->font(), Language::Instant->englishFont);

  scene.menu->LanguageBtn(3);
  EXPECT_EQ(scene.prefs().getInt("Language"), 3);
  EXPECT_EQ(scene.enabledOutline(), 3);
  EXPECT_EQ(scene.label->text(), play.french);
  EXPECT_EQ(scene.label->font(), Language::Instant->otherFont);
  EXPECT_NE(hidden.text(), play.french) << "an inactive label waits until it is enabled";
  // Activating the object is enough to refresh its text; no second button press is needed.
  hidden.gameObject().setActive(true);
  EXPECT_EQ(hidden.text(), play.french);
}

TEST(MenuSettings, AStoredLanguageOutsideTheTwelveMarksNoButtonAndLeavesTheLabels) {
  // Valid indices run from 0 to 11, so 12 and -1 are the nearest values outside, and 1000 lies far
  // beyond.
  for (int stored : {12, -1, 1000}) {
    MenuScene scene;
    scene.prefs().setInt("Language", stored);
    scene.open();
    scene.frame();
    EXPECT_EQ(scene.enabledOutline(), -1) << stored;
    EXPECT_EQ(scene.label->text(), "") << "the labels stay as they were";
  }
}

// Each platform opens its own page; the desktop opens the project page, and a build with no page
// for its platform opens nothing.
TEST(MenuSettings, RateOpensThePlatformsPageAndTheVideoButtonLogsItsEvent) {
  MenuScene scene;
  scene.open();
  scene.frame();
  using engine::RuntimePlatform;
  EXPECT_EQ(scene.menu->RateURLOn(RuntimePlatform::Android), "https://store.example/android");
  EXPECT_EQ(scene.menu->RateURLOn(RuntimePlatform::IPhone), "https://store.example/ios");
  EXPECT_EQ(scene.menu->RateURLOn(RuntimePlatform::Desktop), "https://siren-city.example/");
  std::vector<std::string> opened;
  // The opener refers to the local vector, so it is reset to nullptr below before the vector goes
  // out of scope. The second RateUs() runs with an empty page address and must add nothing to it.
  engine::Application::setUrlOpener([&](const std::string& url) { opened.push_back(url); });
  scene.menu->RateUs();
  scene.menu->ProjectPageURL.clear();
  scene.menu->RateUs();
  engine::Application::setUrlOpener(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{"https://siren-city.example/"}) << "this is the desktop";

  scene.menu->Leaderboard();
  scene.menu->Achievement();
  scene.menu->WatchVideo();  // no ad manager here: only the event
  std::ifstream log(scene.dir / "analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(log, line));
  EXPECT_NE(line.find("\"watchVideoInMenu\""), std::string::npos);
  // The log holds one event per line. A missing second line shows that Leaderboard() and
  // Achievement() logged nothing.
  EXPECT_FALSE(std::getline(log, line));
}

}  // namespace
