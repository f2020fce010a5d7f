#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Script/Manager/GamePlay.h"
#include "Script/Manager/TimeText.h"
#include "engine/core/Engine.h"
#include "engine/ui/Text.h"
#include "tests/Script/Manager/PlayScene.h"

using test::PlayScene;

namespace {

// Scheduled calls count from the scene's first frame, so each lands within a frame or two of its
// nominal time.
void ExpectNear(const std::vector<double>& times, const std::vector<double>& nominal) {
  ASSERT_EQ(times.size(), nominal.size());
  for (size_t i = 0; i < times.size(); ++i) {
    EXPECT_GE(times[i], nominal[i] - 1e-6) << "call " << i;
    EXPECT_LT(times[i], nominal[i] + 0.05) << "call " << i;
  }
}

// Every police car is wrecked at once, so each spawn attempt creates one and its time is logged.
void RunWreckingPolice(PlayScene& scene, double until) {
  while (scene.now() < until) {
    scene.world.run(1);
    GamePlay::PoliceNumber = 0;
  }
}

std::vector<double> Every(double first, double step, double last) {
  std::vector<double> out;
  for (double t = first; t <= last + 1e-9; t += step) out.push_back(t);
  return out;
}

TEST(GamePlay, SearchAndDestroyBringsTheFirstEnemyAtSixAndPoliceEveryFiveSecondsFromThirteen) {
  PlayScene scene;
  scene.start(test::kSearchAndDestroy);
  scene.runUntil(0.98);
  EXPECT_EQ(GamePlay::Level, 0);
  EXPECT_FALSE(scene.startText->activeSelf());
  scene.runUntil(1.05);
  EXPECT_EQ(GamePlay::Level, 1);
  EXPECT_TRUE(scene.startText->activeSelf());
  EXPECT_TRUE(scene.searchAndDestroyText->activeSelf());
  EXPECT_FALSE(scene.survivalText->activeSelf());

  RunWreckingPolice(scene, 24.0);
  ExpectNear(scene.times("enemy0"), {6.0});
  ExpectNear(scene.times("police0"), {13.0, 18.0, 23.0});
  EXPECT_EQ(GamePlay::Level, 1) << "the level rises only with destroyed enemies";
  EXPECT_EQ(scene.count("enemy0"), 1);
}

TEST(GamePlay, SurvivalSpawnsPoliceEverySecondFromSixAndRaisesTheLevelEveryTenSeconds) {
  PlayScene scene;
  scene.start(test::kSurvival);
  std::vector<double> levelTimes;
  int level = GamePlay::Level;
  while (scene.now() < 31.5) {
    scene.world.run(1);
    GamePlay::PoliceNumber = 0;
    if (GamePlay::Level != level) levelTimes.push_back(scene.now());
    level = GamePlay::Level;
  }
  ExpectNear(levelTimes, {1.0, 11.0, 21.0, 31.0});
  EXPECT_EQ(GamePlay::Level, 4);
  std::vector<double> police = scene.times("police0");
  for (double t : scene.times("police1")) police.push_back(t);
  std::sort(police.begin(), police.end());
  ExpectNear(police, Every(6.0, 1.0, 31.0));
  EXPECT_TRUE(scene.survivalText->activeSelf());
  EXPECT_FALSE(scene.searchAndDestroyText->activeSelf());
  EXPECT_TRUE(scene.times("enemy0").empty()) << "no enemy in Survival";
}

TEST(GamePlay, ShowsTheShootingTutorialFromFourToEightSecondsInTheFirstGameOnly) {
  PlayScene scene;
  for (int game = 1; game <= 2; ++game) {
    GamePlay::Score = 55;  // what the last game left
    GamePlay::PoliceNumber = 3;
    GamePlay::GameEnd = true;
    scene.start(test::kSearchAndDestroy);
    EXPECT_FALSE(GamePlay::GameEnd);
    EXPECT_EQ(GamePlay::Score, 0);
    EXPECT_EQ(GamePlay::PoliceNumber, 0);
    EXPECT_EQ(GamePlay::Level, 0);
    std::vector<double> changes;
    bool shown = false;
    while (scene.now() < 9.0) {
      scene.world.run(1);
      if (scene.tutorial->activeSelf() != shown) changes.push_back(scene.now());
      shown = scene.tutorial->activeSelf();
    }
    if (game == 1) {
      ExpectNear(changes, {4.0, 8.0});
    } else {
      EXPECT_TRUE(changes.empty()) << "the tutorial came back in game 2";
    }
    EXPECT_EQ(scene.world.engine().prefs().getInt("GameStart"), game);
    scene.game().GameOver();
  }
}

TEST(TimeText, ShowsWholeMinutesUnwrappedThenTwoDigitSeconds) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{0.0f, "0:00"},
               {9.99f, "0:09"},
               {59.9f, "0:59"},
               {60.0f, "1:00"},
               {65.7f, "1:05"},
               {3599.9f, "59:59"},
               {3600.0f, "60:00"},
               {6000.0f, "100:00"},
               // damaged stored best times
               {inf, "0:00"},
               {std::nanf(""), "0:00"},
               {1e30f, "0:00"}};
  for (const Case& c : cases) EXPECT_EQ(MinutesSeconds(c.seconds), c.text) << c.seconds;
}

TEST(GamePlay, TheTickShowsTheTimeInSurvivalAndTheScoreInSearchAndDestroy) {
  PlayScene survival;
  survival.world.engine().prefs().setInt("CoinNumber", 7);
  survival.start(test::kSurvival);
  survival.runUntil(59.5);
  EXPECT_EQ(survival.scoreText->text(), "0:59");
  survival.runUntil(60.5);
  EXPECT_EQ(survival.scoreText->text(), "1:00");
  EXPECT_GE(GamePlay::TimeRecord, 60.0f);
  EXPECT_LT(GamePlay::TimeRecord, 60.05f);
  EXPECT_EQ(survival.coinText->text(), "7");

  PlayScene hunt;
  hunt.start(test::kSearchAndDestroy);
  hunt.game().EnemyCarNumber = 3;
  hunt.runUntil(1.5);
  EXPECT_EQ(hunt.scoreText->text(), "15");
  GamePlay::Score += 100;  // an enemy wreck between two ticks
  hunt.runUntil(2.5);
  EXPECT_EQ(GamePlay::Score, 15) << "the tick sets the score back to five per destroyed enemy";
}

TEST(GamePlay, AGameOverInTheFirstSecondKeepsZerosWhileTheLevelStillRisesInSurvival) {
  PlayScene scene;
  scene.start(test::kSurvival);
  scene.runUntil(0.5);
  scene.game().GameOver();
  scene.runUntil(12.0);
  EXPECT_TRUE(GamePlay::GameEnd);
  EXPECT_EQ(GamePlay::TimeRecord, 0.0f);
  EXPECT_EQ(GamePlay::Score, 0);
  EXPECT_EQ(scene.scoreText->text(), "");
  EXPECT_EQ(GamePlay::Level, 2);
  EXPECT_TRUE(scene.times("police0").empty());
}

TEST(GamePlay, AModeThatIsNeitherChangesNoBannerSpawnsNothingAndWritesNoScore) {
  PlayScene scene;
  scene.world.engine().prefs().setInt("CoinNumber", 4);
  scene.start(2);
  scene.runUntil(40.0);
  EXPECT_TRUE(scene.searchAndDestroyText->activeSelf());
  EXPECT_TRUE(scene.survivalText->activeSelf());
  EXPECT_EQ(scene.spawns.size(), 1u) << "only the player's car";
  EXPECT_EQ(scene.scoreText->text(), "");
  EXPECT_EQ(scene.coinText->text(), "4");
  EXPECT_GE(GamePlay::TimeRecord, 39.0f);
  EXPECT_EQ(GamePlay::Level, 1);
}

TEST(GamePlay, PlacesTheSelectedCarAndTheFirstCarForASelectionThatNamesNone) {
  struct Case {
    int select;
    const char* car;
  } cases[] = {{0, "player0"}, {1, "player1"}, {2, "player0"}, {-1, "player0"}, {1 << 30, "player0"}};
  PlayScene scene;
  for (const Case& c : cases) {
    scene.world.engine().prefs().setInt("PlayerSelect", c.select);
    scene.start(test::kSearchAndDestroy);
    EXPECT_EQ(scene.count(c.car), 1) << "PlayerSelect " << c.select;
    EXPECT_EQ(scene.count("player0") + scene.count("player1"), 1);
    ASSERT_TRUE(scene.game().player);
    EXPECT_EQ(scene.game().player->gameObject().name(), c.car);
  }
}

}  // namespace
