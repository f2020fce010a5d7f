/*
 * Checks the in-game menus: medals, results, records, pausing, scene changes and ads. Most cases
 * use PlayMenus, where the test sets the static game state, calls a MenuManager method and reads
 * the images, labels and stored keys. RealSurvival instead runs the whole game from the title, to
 * check the timing of the end of a game. Level, score, time scale and the analytics directory
 * outlive a single scene, so PlayMenus sets its starting values and puts several of them back when
 * it goes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Script/Ad/AdManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/GUI/MainMenu.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/LocalAdService.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempDir.h"

using engine::Image;
using engine::Prefs;
using engine::Time;

namespace {

// A play scene's interface: the three panels, both medal rows and the two labels, with the ad
// and analytics managers beside it. The game's state is set by the test.
struct PlayMenus {
  // The ad service is handed to the engine, which owns it; `ads` is a reference for counting
  // requests. Ads close by themselves, since nobody is there to dismiss them.
  PlayMenus() : ads(world.engine().addSystem(std::make_unique<engine::LocalAdService>(CloseItself()))) {
    engine::Analytics::setDataDirectory(dir.path());
    for (int scene : {1, 2, 3}) world.engine().registerScene(scene, [](engine::World& w) { w.create("scene"); });
    GamePlay::Level = 1;
    GamePlay::Score = 0;
    GamePlay::TimeRecord = 0.0f;
    engine::World& w = world.world();
    engine::World::BuildScope scope(w);
    w.create("Ads").addComponent<AdManager>();
    w.create("Analytics").addComponent<AnalyticsManager>();
    menu = &w.create("Canvas").addComponent<MenuManager>();
    MenuManager& m = *menu;
    m.PlayMenu = play = &w.create("play");
    m.GameOverMenu = over = &w.create("game over");
    m.PauseMenu = pause = &w.create("pause");
    over->setActive(false);
    pause->setActive(false);
    // The strip of stars starts enabled and the other images disabled, so the tests can see both
    // the hiding of the strip and the showing of a medal.
    m.StarImage = star = &image(w, true);
    m.BronzeImage = medals[0] = &image(w);
    m.SilverImage = medals[1] = &image(w);
    m.GoldImage = medals[2] = &image(w);
    m.PlatinumImage = medals[3] = &image(w);
    m.OverStarImage = overStar = &image(w);
    m.OverBronzeImage = overMedals[0] = &image(w);
    m.OverSilverImage = overMedals[1] = &image(w);
    m.OverGoldImage = overMedals[2] = &image(w);
    m.OverPlatinumImage = overMedals[3] = &image(w);
    m.OverTimeRecord = result = &label(w);
    m.NewRecord = newRecord = &label(w);
  }
  ~PlayMenus() {
    // Pause stops the static time scale, and a test may end while paused; without this the next
    // test would start with frozen time.
    Time::setScale(1.0f);
    engine::Analytics::setDataDirectory({});
    GamePlay::Level = 0;
  }
  static engine::LocalAdSettings CloseItself() {
    engine::LocalAdSettings settings;
    settings.closeItself = true;
    return settings;
  }

  static float Width(const Image* image) { return image->gameObject().getComponent<engine::RectTransform>()->size().x; }
  // The enabled medal 0 bronze … 3 platinum, -1 for none, -2 for several.
  static int Medal(Image* const (&row)[4]) {
    int found = -1;
    for (int i = 0; i < 4; ++i) {
      // Once two are found the value is -2 and stays there, since it no longer equals -1. Bronze
      // and gold together give 0, then -2.
      if (row[i]->enabled()) found = found == -1 ? i : -2;
    }
    return found;
  }

  // Members are destroyed in reverse order, so the world goes before the directory its analytics
  // are written to, and `ads` comes after the world whose engine it is taken from.
  test::TempDir dir;
  test::ScriptWorld world;
  engine::LocalAdService& ads;
  MenuManager* menu = nullptr;
  engine::GameObject *play = nullptr, *over = nullptr, *pause = nullptr;
  Image* star = nullptr;
  Image* medals[4]{};
  Image* overStar = nullptr;
  Image* overMedals[4]{};
  engine::Text *result = nullptr, *newRecord = nullptr;

 private:
  static Image& image(engine::World& w, bool enabled = false) {
    engine::GameObject& o = w.create("image");
    // The width starts at 0, so any width a test reads was set by the menu manager.
    o.addComponent<engine::RectTransform>().setSize({0.0f, 128.0f});
    Image& image = o.addComponent<Image>();
    image.setEnabled(enabled);
    return image;
  }
  static engine::Text& label(engine::World& w) {
    engine::Text& text = w.create("label").addComponent<engine::Text>();
    text.setEnabled(false);
    return text;
  }
};

TEST(MenuManager, DuringPlayTheStarsGrowThenEachMedalReplacesThePrevious) {
  PlayMenus scene;
  scene.world.run(1);
  for (int destroyed = 1; destroyed <= 12; ++destroyed) {
    // The level runs one ahead of the cars destroyed. Six destroyed is level 7 and a strip of 768;
    // seven brings bronze, eight silver, nine gold, and ten or more platinum. One scene serves the
    // whole loop, so a medal that failed to switch off its predecessor would show up as -2.
    GamePlay::Level = destroyed + 1;
    scene.menu->MedalManager();
    bool stars = destroyed <= 6;
    EXPECT_EQ(scene.star->enabled(), stars) << destroyed;
    if (stars) {
      EXPECT_EQ(PlayMenus::Width(scene.star), 128.0f * static_cast<float>(destroyed)) << destroyed;
    }
    int medal = destroyed < 7 ? -1 : std::min(destroyed - 7, 3);
    EXPECT_EQ(PlayMenus::Medal(scene.medals), medal) << destroyed;
  }
}

// Before the game starts (level 0), or with a level that went wrong, the strip goes and the medal
// already earned stays.
TEST(MenuManager, DuringPlayALevelOfZeroOrBelowHidesTheStripAndKeepsTheMedal) {
  for (int level : {0, -1, -40}) {
    PlayMenus scene;
    scene.world.run(1);
    // Level 3 means two stars, a strip 256 wide. The gold medal is switched on by hand below
    // because this level does not earn one.
    GamePlay::Level = 3;
    scene.menu->MedalManager();
    const float width = PlayMenus::Width(scene.star);
    scene.medals[2]->setEnabled(true);
    GamePlay::Level = level;
    scene.menu->MedalManager();
    EXPECT_FALSE(scene.star->enabled()) << level;
    EXPECT_EQ(PlayMenus::Width(scene.star), width) << level << ": the strip keeps its size";
    EXPECT_EQ(PlayMenus::Medal(scene.medals), 2) << level << ": gold stays";
  }
}

TEST(MenuManager, TheGameOverPanelShowsTheStarsOrTheOneMedalOfTheGame) {
  for (int level = 0; level <= 13; ++level) {
    PlayMenus scene;
    scene.world.run(1);
    GamePlay::Level = level;
    scene.menu->GameOver();  // "GameType" 0: Search and Destroy
    // The same scale as during play, counted from the level: level 1 shows the strip with width 0,
    // level 7 six stars, level 8 bronze and level 11 upwards platinum. Level 0 shows neither stars
    // nor medal. A new scene for each level keeps one result from hiding another.
    bool stars = level >= 1 && level <= 7;
    EXPECT_EQ(scene.overStar->enabled(), stars) << level;
    if (stars) {
      EXPECT_EQ(PlayMenus::Width(scene.overStar), 128.0f * static_cast<float>(level - 1)) << level;
    }
    int medal = level < 8 ? -1 : std::min(level - 8, 3);
    EXPECT_EQ(PlayMenus::Medal(scene.overMedals), medal) << level;
  }
}

TEST(MenuManager, TheSurvivalResultIsMinutesAndSecondsWithNoMedal) {
  // Fractions are cut off, not rounded, so 59.9 stays 0:59. Seconds have two digits, and minutes
  // run past 59 without turning into hours.
  const std::pair<float, const char*> cases[] = {{59.9f, "0:59"}, {60.0f, "1:00"}, {3600.0f, "60:00"}, {65.7f, "1:05"}};
  for (auto [time, shown] : cases) {
    PlayMenus scene;
    Prefs::SetInt("GameType", 1);
    // In the other mode level 12 would earn platinum, so the missing medal shows that the game
    // type decides.
    GamePlay::Level = 12;
    GamePlay::TimeRecord = time;
    scene.world.run(1);
    scene.menu->GameOver();
    EXPECT_FALSE(scene.play->activeSelf());
    EXPECT_TRUE(scene.over->activeSelf());
    EXPECT_TRUE(scene.result->enabled());
    EXPECT_EQ(scene.result->text(), shown) << time;
    EXPECT_FALSE(scene.overStar->enabled());
    EXPECT_EQ(PlayMenus::Medal(scene.overMedals), -1);
  }
}

TEST(MenuManager, OnlyAStrictlyBetterResultIsARecordShown25SLater) {
  struct Case {
    int gameType;
    float storedTime, time;
    int storedScore, score;
    bool record;
  };
  const Case cases[] = {
      {1, 100.0f, 100.0f, 0, 0, false},  // equal time
      {1, 100.0f, 100.01f, 0, 0, true},  // 0.01 s longer
      {0, 0.0f, 0.0f, 0, 0, false},      // a first game that scored nothing
      {0, 0.0f, 0.0f, 40, 40, false},    // equal score
      {0, 0.0f, 0.0f, 40, 45, true},
  };
  for (const Case& c : cases) {
    PlayMenus scene;
    Prefs::SetInt("GameType", c.gameType);
    Prefs::SetFloat("TimeRecord", c.storedTime);
    Prefs::SetInt("GameScore", c.storedScore);
    GamePlay::TimeRecord = c.time;
    GamePlay::Score = c.score;
    scene.world.run(1);
    scene.menu->GameOver();
    // The label shows this game's result whether or not it is a record. Both times, 100 and
    // 100.01, read 1:40.
    EXPECT_EQ(scene.result->text(), c.gameType == 1 ? "1:40" : std::to_string(c.score));
    // A record is written just to the key of its own mode; the other key has to keep what was
    // stored.
    EXPECT_EQ(Prefs::GetFloat("TimeRecord"), c.gameType == 1 && c.record ? c.time : c.storedTime);
    EXPECT_EQ(Prefs::GetInt("GameScore"), c.gameType == 0 && c.record ? c.score : c.storedScore);
    // The two runs end at 2.45 and 2.55 seconds after GameOver, on either side of the 2.5 second
    // delay.
    scene.world.runSeconds(2.45);
    EXPECT_FALSE(scene.newRecord->enabled());
    scene.world.runSeconds(0.1);
    EXPECT_EQ(scene.newRecord->enabled(), c.record) << c.gameType << " " << c.time << " " << c.score;
  }
}

TEST(MenuManager, PauseFreezesGameTimeAndRestartFromThePausePanelRunsTheSameModeWithTimeRunning) {
  // Each pair is a game type and the scene it should load. Type 4 has no scene, so Restart loads
  // nothing and the current scene stays -1, yet time must still run again.
  for (auto [gameType, scene] : {std::pair{0, 2}, std::pair{1, 3}, std::pair{4, -1}}) {
    PlayMenus menus;
    Prefs::SetInt("GameType", gameType);
    menus.world.run(1);
    menus.menu->Pause();
    EXPECT_TRUE(menus.pause->activeSelf());
    EXPECT_TRUE(menus.play->activeSelf());
    double frozen = Time::now();
    menus.world.run(10);
    EXPECT_EQ(Time::now(), frozen);
    menus.menu->Restart();
    EXPECT_EQ(Time::scale(), 1.0f);
    // The time scale is back at once, but the new scene is checked after one more frame.
    menus.world.run(1);
    EXPECT_EQ(menus.world.engine().currentScene(), scene) << gameType;
    double started = Time::now();
    menus.world.run(10);
    EXPECT_GT(Time::now(), started) << "the next scene does not start frozen";
  }
}

TEST(MenuManager, ResumeHidesThePausePanelAndAPausedRecordLabelWaits) {
  PlayMenus scene;
  Prefs::SetInt("GameType", 0);
  // Five points beat the stored score, so the label is due and its absence during the pause is
  // down to the stopped clock.
  GamePlay::Score = 5;
  scene.world.run(1);
  scene.menu->GameOver();
  scene.menu->Pause();
  scene.world.run(180);  // three seconds of frames with game time stopped
  EXPECT_FALSE(scene.newRecord->enabled()) << "the 2.5 s count game time";
  scene.menu->Resume();
  EXPECT_FALSE(scene.pause->activeSelf());
  EXPECT_EQ(Time::scale(), 1.0f);
  scene.world.runSeconds(2.6);
  EXPECT_TRUE(scene.newRecord->enabled());
}

TEST(MenuManager, MainMenuLoadsTheMenuWithTimeRunningAndAsksForAnInterstitial) {
  PlayMenus scene;
  scene.world.run(10);  // the ad service is up and both placements are loaded
  scene.menu->Pause();
  // The ad manager shows one exit in two; the request is made on every exit.
  for (int exits = 0; exits < 16 && scene.ads.showRequests("Interstitial_iOS") == 0; ++exits) scene.menu->MainMenu();
  EXPECT_EQ(Time::scale(), 1.0f);
  // The loop above ends with the first request that reaches the ad service, which makes the count
  // exactly one; its limit of 16 stops the test from hanging if none ever does.
  EXPECT_EQ(scene.ads.showRequests("Interstitial_iOS"), 1);
  // The menu scene is expected once the interstitial has run its length and closed, hence the
  // extra second.
  scene.world.runSeconds(engine::LocalAdService::kInterstitialSeconds + 1.0);
  EXPECT_EQ(scene.world.engine().currentScene(), 1);
}

TEST(MenuManager, WatchVideoAsksForARewardedVideoAndLogsTheEvent) {
  PlayMenus scene;
  scene.world.run(10);
  scene.menu->WatchVideo();
  EXPECT_EQ(scene.ads.showRequests("Rewarded_iOS"), 1);
  // The constructor pointed analytics at this directory. The first line is the one read, so the
  // video event has to be the first thing the scene logs.
  std::ifstream log(scene.dir / "analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(log, line));
  EXPECT_NE(line.find("\"watchVideoInGame\""), std::string::npos);
}

// The real game, headless, on a fresh store: from the title through the menu's Survival button
// into the play scene, where the player's car is kept whole until the test wrecks it.
struct RealSurvival {
  RealSurvival() {
    content::AddEngineSystems(engine, true);
    // The location address is on the loopback interface, so the lookup does not leave this
    // machine.
    content::RegisterScenes(engine, {.locationUrl = "http://127.0.0.1:9"});
    engine.loadSceneNow(0);
    while (engine.currentScene() != 1) engine.run(1);
    engine.run(30);
    MainMenu* main = engine.world().findComponent<MainMenu>();
    // The mode panel is opened first and given some frames, as a player would, before Survival is
    // chosen with game type 1, which leads to scene 3.
    main->GoTOModeSelect();
    engine.run(30);
    main->GoToGame(1);
    while (engine.currentScene() != 3) engine.run(1);
    engine.run(1);  // the controller places the car
  }
  // Looked up on every call because Restart loads a new scene with a new menu manager; a reference
  // taken before it must not be used afterwards.
  MenuManager& menu() { return *engine.world().findComponent<MenuManager>(); }
  // Plays on to `seconds` of the game's clock, wrecks the car and runs until the game has ended.
  void wreckAt(double seconds) {
    Car* car = engine.world().findComponent<GamePlay>()->player->gameObject().getComponent<Car>();
    while (engine.time().sinceSceneLoad < seconds) {
      car->Health = car->MaxHealth;  // the police cannot end it early
      engine.run(1);
    }
    car->Health = 0.0f;
    while (!GamePlay::GameEnd) engine.run(1);
    // This clock starts again with each scene, so `wrecked` and runUntil belong to the game being
    // played, and wreckAt must come before runUntil.
    wrecked = Time::sinceSceneLoad();
  }
  void runUntil(double sinceWreck) {
    while (Time::sinceSceneLoad() < wrecked + sinceWreck) engine.run(1);
  }
  engine::Engine engine;
  double wrecked = 0.0;
};

TEST(MenuManager, TheFirstSurvivalGameOfAnInstallationIsARecordShownTwoAndAHalfSecondsAfterThePanel) {
  RealSurvival game;
  ASSERT_EQ(game.engine.prefs().getFloat("TimeRecord"), 0.0f) << "a fresh store";
  game.wreckAt(16.5);
  MenuManager& menu = game.menu();
  // The checks sit 0.05 seconds either side of each moment: 2 seconds for the panel, and 2 + 2.5 =
  // 4.5 for the record label.
  game.runUntil(1.95);
  EXPECT_FALSE(menu.GameOverMenu->activeSelf());
  game.runUntil(2.05);
  ASSERT_TRUE(menu.GameOverMenu->activeSelf()) << "2 s after the wreck";
  EXPECT_EQ(menu.OverTimeRecord->text(), "0:16");
  // The stored time is about 16.0 although the scene clock stood at 16.5, so the recorded time
  // lags the scene clock by about half a second.
  EXPECT_NEAR(game.engine.prefs().getFloat("TimeRecord"), 16.0f, 0.05f);
  game.runUntil(4.45);
  EXPECT_FALSE(menu.NewRecord->enabled());
  game.runUntil(4.55);
  EXPECT_TRUE(menu.NewRecord->isActiveAndEnabled()) << "2.5 s after the panel";
  EXPECT_EQ(menu.NewRecord->text(), "New record!");

  // The next game is shorter: its panel shows its own time, no record, and the best stays.
  menu.Restart();
  // These frames let the new scene load and its car be placed before wreckAt looks them up.
  game.engine.run(2);
  game.wreckAt(9.5);
  // Well past 4.5 seconds, so a record label would have appeared by now.
  game.runUntil(6.0);
  ASSERT_TRUE(game.menu().GameOverMenu->activeSelf());
  EXPECT_EQ(game.menu().OverTimeRecord->text(), "0:09");
  EXPECT_FALSE(game.menu().NewRecord->enabled());
  EXPECT_NEAR(game.engine.prefs().getFloat("TimeRecord"), 16.0f, 0.05f);
}

}  // namespace
