/*
 * Plays whole games in a hand-built PlayScene and checks what GamePlay does at which second:
 * spawns, levels, banners, score, tutorial, cameras and the game-over menu. A test starts a mode,
 * runs frames up to a time, then reads the labels and the log of created cars. Score, Level,
 * PoliceNumber, TimeRecord and GameEnd are static, so they are shared by all scenes in the process
 * and outlast a reload. Times are compared through ExpectNear, since a scheduled call lands on a
 * frame and not on the exact second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Script/AI/NpcController.h"
#include "Script/Camera/CameraFollow.h"
#include "Script/Camera/CameraFollowCop.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Manager/TimeText.h"
#include "Script/Player/Car.h"
#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "tests/Script/Manager/PlayScene.h"

using test::PlayScene;

namespace {

// Scheduled calls count from the scene's first frame, so each lands within a frame or two of its
// nominal time.
void ExpectNear(const std::vector<double>& times, const std::vector<double>& nominal) {
  // The assertion leaves this helper on a length mismatch, so the loop cannot index past the
  // shorter list.
  ASSERT_EQ(times.size(), nominal.size());
  for (size_t i = 0; i < times.size(); ++i) {
    // Early by rounding only, late by less than 0.05 s: a call due at 13.0 may land from 12.999999
    // up to, but not including, 13.05.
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

// Root mean square, summed in double so that many small squares are not lost. An empty mix counts
// as silence, which also avoids dividing by zero.
float Loudness(const std::vector<float>& mix) {
  double sum = 0.0;
  for (float v : mix) sum += static_cast<double>(v) * v;
  return mix.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
}

std::vector<double> Every(double first, double step, double last) {
  std::vector<double> out;
  // The small margin keeps the last value despite rounding in the repeated addition: Every(6, 1,
  // 31) gives 26 times.
  for (double t = first; t <= last + 1e-9; t += step) out.push_back(t);
  return out;
}

TEST(GamePlay, SearchAndDestroyBringsTheFirstEnemyAtSixAndPoliceEveryFiveSecondsFromThirteen) {
  PlayScene scene;
  scene.start(test::kSearchAndDestroy);
  // Stops just short of the call at 1 s, so the level and the start text are seen on both sides of
  // it.
  scene.runUntil(0.98);
  EXPECT_EQ(GamePlay::Level, 0);
  EXPECT_FALSE(scene.startText->activeSelf());
  scene.runUntil(1.05);
  EXPECT_EQ(GamePlay::Level, 1);
  EXPECT_TRUE(scene.startText->activeSelf());
  EXPECT_TRUE(scene.searchAndDestroyText->activeSelf());
  EXPECT_FALSE(scene.survivalText->activeSelf());

  // Ends at 24 s, before the next police attempt at 28 s. The enemy is never destroyed, so no
  // second one appears and the level stays at 1.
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
  // Its own loop, since the level has to be sampled after each frame to date its rises, while the
  // police count is still cleared as in RunWreckingPolice.
  while (scene.now() < 31.5) {
    scene.world.run(1);
    GamePlay::PoliceNumber = 0;
    if (GamePlay::Level != level) levelTimes.push_back(scene.now());
    level = GamePlay::Level;
  }
  ExpectNear(levelTimes, {1.0, 11.0, 21.0, 31.0});
  EXPECT_EQ(GamePlay::Level, 4);
  // Which of the two police templates appears is left open. Their logs are merged and sorted,
  // because each is in order only by itself.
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
    // Dirties the statics on purpose: they survive the reload, so the new game has to reset them
    // itself.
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
      // Logs each switch of the tutorial, so a single showing gives two times: on at 4 s and off
      // at 8 s.
      if (scene.tutorial->activeSelf() != shown) changes.push_back(scene.now());
      shown = scene.tutorial->activeSelf();
    }
    if (game == 1) {
      ExpectNear(changes, {4.0, 8.0});
    } else {
      EXPECT_TRUE(changes.empty()) << "the tutorial came back in game 2";
    }
    // The stored count carries over because both games run in one scene's engine; it is what tells
    // the second game from the first.
    EXPECT_EQ(scene.world.engine().prefs().getInt("GameStart"), game);
    scene.game().GameOver();
  }
}

TEST(TimeText, ShowsWholeMinutesUnwrappedThenTwoDigitSeconds) {
  const float inf = std::numeric_limits<float>::infinity();
  // Fractions are cut, not rounded: 65.7 becomes 65 whole seconds, so 1:05. Minutes never roll
  // over into hours. Infinity, NaN and 1e30 have no int value, so converting them directly would
  // be undefined; they must read as 0:00.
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
  // Stored before the start so that the game finds it; the coin label then shows it unchanged.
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
  // Three destroyed enemies at five points each make the 15 expected below.
  hunt.game().EnemyCarNumber = 3;
  hunt.runUntil(1.5);
  EXPECT_EQ(hunt.scoreText->text(), "15");
  // The score is 115 only until the tick at 2 s, which computes it anew from the enemy count and
  // so drops the extra points.
  GamePlay::Score += 100;  // an enemy wreck between two ticks
  hunt.runUntil(2.5);
  EXPECT_EQ(GamePlay::Score, 15) << "the tick sets the score back to five per destroyed enemy";
}

TEST(GamePlay, AGameOverInTheFirstSecondKeepsZerosWhileTheLevelStillRisesInSurvival) {
  PlayScene scene;
  scene.start(test::kSurvival);
  // Half a second is before the first tick at 1 s, so neither the time nor the score label has
  // been written when the game ends. The level calls at 1 s and 11 s still run and give level 2.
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
  // Both banners are active as the scene builder left them, since a known mode works by switching
  // off the other one's banner.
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
  // One scene serves all the cases. Each start reloads it, so the previous car is gone and exactly
  // one is alive; with two cars, index 2 is the first past the end.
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

TEST(GamePlay, DrawsTheStartingPointAnewInEveryGameFromAllOfThem) {
  // The scene is kept for all the games so that its random sequence runs on; a new scene per game
  // would begin from the same default seed each time.
  PlayScene scene;
  scene.playerPoints = {{{0, 0, 0}, 0.0f}, {{30, 0, 0}, 90.0f}, {{0, 0, -30}, 180.0f}, {{-30, 0, 30}, 270.0f}};
  std::vector<int> used(scene.playerPoints.size(), 0);
  for (int game = 0; game < 40; ++game) {
    scene.start(test::kSearchAndDestroy);
    ASSERT_TRUE(scene.game().player);
    const engine::Transform& car = *scene.game().player;
    int at = -1;
    for (size_t i = 0; i < scene.playerPoints.size(); ++i) {
      const PlayScene::Place& p = scene.playerPoints[i];
      // A rotation and its negated quaternion are the same turn, hence the absolute value. Above
      // 0.9999 the two differ by less than about 1.6 degrees, while the points' yaws lie at least
      // 90 apart.
      if (engine::Distance(car.position(), p.position) < 1e-4f &&
          std::abs(glm::dot(car.rotation(), engine::AngleAxis(p.yaw, engine::kUp))) > 0.9999f) {
        at = static_cast<int>(i);
      }
    }
    ASSERT_GE(at, 0) << "game " << game << ": the car stands on one of the points, turned as it is";
    ++used[static_cast<size_t>(at)];
  }
  // With even draws, a given point is missed 40 times running with probability 0.75^40, about 1 in
  // 100,000.
  for (size_t i = 0; i < used.size(); ++i) EXPECT_GT(used[i], 0) << "point " << i << " never drawn in 40 games";
}

TEST(GamePlay, BindsBothCamerasAndTheTrafficToThePlacedCar) {
  PlayScene scene;
  scene.playerPoints = {{{30, 0, -20}, 0.0f}};
  // The initialiser copies the old builder before it is replaced, so the car is still tagged and
  // logged, and then gets its smoke and Car.
  scene.playerCars[0].build = [inner = scene.playerCars[0].build](engine::GameObject& root) {
    inner(root);
    root.world().create("smoke", &root.transform()).addComponent<engine::ParticleSystem>();
    root.addComponent<Car>();
  };
  scene.start(test::kSearchAndDestroy);
  ASSERT_TRUE(scene.game().player);
  Car* car = scene.game().player->gameObject().getComponent<Car>();
  ASSERT_NE(car, nullptr);
  car->CurrentSpeed = 24.0f;  // a car at speed: the second camera's view widens by a quarter of it
  scene.runUntil(1.5);

  // The start point is away from the origin, so a camera that was never bound to the car would
  // fail here.
  const engine::Vec3 camera = scene.carCam->transform().position();
  EXPECT_NEAR(camera.x, 30.0f, 0.5f) << "the main camera glides over the car";
  EXPECT_NEAR(camera.z, -20.0f, 0.5f);
  EXPECT_NEAR(scene.copCam->gameObject().getComponent<engine::Camera>()->fieldOfView(), 39.0f, 1e-3f)
      << "33 at rest, 33 + 24 / 4 = 39 at 24 units per second";
  EXPECT_LT(engine::Distance(scene.copCam->transform().position(), {0, 60, 0}), 1e-3f)
      << "it keeps looking down on its own landmark";
  // The two traffic cars stand 20 and 400 units from the start point, on either side of the 100
  // set in Distances.
  EXPECT_TRUE(scene.nearCar->activeSelf()) << "traffic beside the car stays live";
  EXPECT_FALSE(scene.farCar->activeSelf()) << "traffic far from the car is switched off";
}

TEST(GamePlay, TheGameOverMenuOpensTwoSecondsAfterTheWreckWithItsSound) {
  PlayScene scene(1, test::Sound::Mixed);
  ASSERT_TRUE(scene.world.hears()) << "OpenAL Soft's loopback device could not be opened";
  scene.start(2);  // a mode that spawns nothing, so only the game's own sounds play
  scene.runUntil(3.0);
  scene.game().GameOver();
  // 115 frames at 60 per second end just before the 2 s mark. The 12 frames heard next cross it,
  // so the tone fills only part of that stretch and the limit of 0.05 is set low.
  const float before = Loudness(scene.world.listen(115));  // 1.92 s
  EXPECT_FALSE(scene.gameOverMenu->activeSelf());
  EXPECT_EQ(before, 0.0f) << "nothing sounds until the menu opens";
  const float after = Loudness(scene.world.listen(12));
  EXPECT_TRUE(scene.gameOverMenu->activeSelf()) << "2 s after the wreck";
  EXPECT_GT(after, 0.05f) << "the game-over sound plays with it";
}

}  // namespace
