/*
 * Calls GamePlay's GeneratePolice and GenerateEnemy inside a PlayScene and checks what they
 * create, where it stands and which random numbers they use up. Several tests start a mode that
 * spawns nothing, write the static Level and PoliceNumber, make the call and read the scene's
 * spawn log. Tests of random choices reseed the engine's generator and replay the expected draws
 * on a second generator with the same seed, so the order and number of draws matter as much as the
 * results. The timed tests run the search-and-destroy mode instead and wreck enemies at chosen
 * moments.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Script/AI/EnemyCar.h"
#include "Script/AI/EnemyWaypoints.h"
#include "Script/GUI/Indicator.h"
#include "Script/Manager/GamePlay.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/Script/Manager/PlayScene.h"

using test::PlayScene;

namespace {

// A mode that schedules nothing, so each test makes the spawning calls itself.
constexpr int kNoMode = 2;

// Root mean square of the samples: {0.3, -0.3} gives 0.3, where a plain average would cancel to 0.
// The squares are summed in double so that a long mix keeps its precision, and an empty mix
// returns 0 before the division matters.
float Loudness(const std::vector<float>& mix) {
  double sum = 0.0;
  for (float v : mix) sum += static_cast<double>(v) * v;
  return mix.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(mix.size())));
}

// rfind with start 0 can match only at the beginning of the name, so this is a prefix test.
// "police" counts both kinds of car, "police0" only the first.
int Created(const PlayScene& scene, const std::string& prefix) {
  int n = 0;
  for (const auto& s : scene.spawns) n += s.name.rfind(prefix, 0) == 0;
  return n;
}

// The pairs bracket the limit of a level: the first count still lets a car in, the next does not.
// Level 7 creates at 4 alive and refuses at 5, so it allows five cars. Level 40 behaves like level
// 10, and levels 0 and below allow none.
TEST(GeneratePolice, CreatesWhilePoliceAliveIsAtMostTheLevelsLimit) {
  struct Case {
    int level;
    int alive;
    bool creates;
  } cases[] = {{-1, 0, false}, {0, 0, false}, {1, 0, true},  {1, 1, false},   {2, 1, true},  {2, 2, false},
               {3, 1, true},   {3, 2, false}, {4, 1, true},  {4, 2, false},   {5, 2, true},  {5, 3, false},
               {6, 3, true},   {6, 4, false}, {7, 4, true},  {7, 5, false},   {8, 5, true},  {8, 6, false},
               {9, 6, true},   {9, 7, false}, {10, 9, true}, {10, 10, false}, {40, 9, true}, {40, 10, false}};
  PlayScene scene;
  scene.start(kNoMode);
  for (const Case& c : cases) {
    GamePlay::Level = c.level;
    GamePlay::PoliceNumber = c.alive;
    // One scene serves all cases and its log keeps growing, so only the growth over a single call
    // says anything.
    int before = Created(scene, "police");
    scene.game().GeneratePolice();
    // A bool adds as 0 or 1, so the counter must rise by one exactly when a car is due.
    EXPECT_EQ(GamePlay::PoliceNumber, c.alive + c.creates) << "level " << c.level << ", alive " << c.alive;
    EXPECT_EQ(Created(scene, "police"), before + c.creates) << "level " << c.level << ", alive " << c.alive;
  }
}

// A draw of 0 picks entry 1 at levels 4 to 7: one of the values 0 to 3 at level 4, one of 0 to 2
// from level 5. From level 8 the draw out of 0 and 1 is itself the entry.
TEST(GeneratePolice, DrawsTheSecondKindOneInFourAtLevelFourOneInThreeFromFiveAndHalfFromEight) {
  struct Case {
    int level;
    int span;         // 0: no draw, always the standard car
    bool drawIsKind;  // the draw is the entry itself, not "is it 0"
  } cases[] = {{1, 0, false}, {3, 0, false}, {4, 4, false}, {5, 3, false},
               {7, 3, false}, {8, 2, true},  {9, 2, true},  {12, 2, true}};
  PlayScene scene;
  scene.start(kNoMode);
  for (const Case& c : cases) {
    int second = 0;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      // Both generators start from the same state for each seed, so the entry can be predicted
      // before the call.
      scene.world.engine().random().reseed(seed);
      engine::RandomGenerator expected(seed);
      int entry = 0;
      if (c.span > 0) {
        int draw = expected.range(0, c.span);
        entry = c.drawIsKind ? draw : draw == 0;
      }
      GamePlay::Level = c.level;
      // With none alive the limit never blocks the call, and spawns.back() is the car just made.
      GamePlay::PoliceNumber = 0;
      scene.game().GeneratePolice();
      EXPECT_EQ(scene.spawns.back().name, "police" + std::to_string(entry)) << "level " << c.level;
      // Comparing the following number reveals a surplus or missing draw even when the right car
      // came out. For the levels with span 0 it shows that no number was drawn.
      EXPECT_EQ(scene.world.engine().random().range(0, 1 << 30), expected.range(0, 1 << 30))
          << "level " << c.level << " drew a different number of times";
      second += entry;
    }
    if (c.span == 0) {
      EXPECT_EQ(second, 0);
    } else {
      EXPECT_GT(second, 0) << "level " << c.level;
    }
  }
}

// lastPos starts at 0, so the first call already excludes point 0. In the first case points 2 and
// 3 tie at 45 and the lower index 2 wins; the next call excludes 2 and takes point 0 at 40; then
// it alternates.
TEST(GeneratePolice, ChoosesTheNearestPointFartherThan35OtherThanTheLastOne) {
  struct Case {
    const char* what;
    std::vector<engine::Vec3> points;
    int alive;                       // police alive before each call, at level 1
    std::vector<int> excludedAfter;  // lastPos after each call
    int created;
  } cases[] = {
      {"first call skips point 0; ties go to the lowest index",
       {{40, 0, 0}, {0, 0, 60}, {0, 0, -45}, {45, 0, 0}},
       0,
       {2, 0, 2, 0},
       4},
      {"exactly 35 is too near, 35.1 is far enough", {{100, 0, 0}, {35, 0, 0}, {0, 0, 35.1f}}, 0, {2, 0, 2}, 3},
      {"distances are three-dimensional", {{100, 0, 0}, {30, 0, 0}, {30, 20, 0}}, 0, {2, 0, 2}, 3},
      {"a first call without a choice frees point 0, the only far one then stays excluded",
       {{40, 0, 0}, {10, 0, 0}},
       0,
       {-1, 0, 0, 0},
       1},
      {"the choice is made even when the cap forbids a car", {{40, 0, 0}, {0, 0, 50}}, 1, {1, 0, 1}, 0},
  };
  for (const Case& c : cases) {
    // A fresh scene for each case, because lastPos carries over from call to call.
    PlayScene scene;
    scene.policePoints = c.points;
    scene.start(kNoMode);
    GamePlay::Level = 1;
    std::vector<int> excluded;
    for (size_t call = 0; call < c.excludedAfter.size(); ++call) {
      // Resetting the count before each call keeps the cars of earlier calls from reaching level
      // 1's limit of one.
      GamePlay::PoliceNumber = c.alive;
      size_t before = scene.spawns.size();
      scene.game().GeneratePolice();
      excluded.push_back(scene.game().lastPos);
      // A miss can leave lastPos at -1, which is no index. After a spawn it names the point that
      // was chosen.
      if (scene.spawns.size() > before) {
        EXPECT_EQ(scene.spawns.back().position, c.points[static_cast<size_t>(scene.game().lastPos)]) << c.what;
      }
    }
    EXPECT_EQ(excluded, c.excludedAfter) << c.what;
    EXPECT_EQ(Created(scene, "police"), c.created) << c.what;
  }
}

// Two separate reasons to leave early, each tried in its own scene: first the ended game, then the
// missing car.
TEST(GeneratePolice, DoesNothingAfterTheGameEndedOrWithoutThePlayersCar) {
  for (bool ended : {true, false}) {
    PlayScene scene;
    scene.start(kNoMode);
    GamePlay::Level = 1;
    if (ended) scene.game().GameOver();
    if (!ended) engine::Objects::Destroy(scene.game().player->gameObject());
    scene.world.run(1);
    scene.game().GeneratePolice();
    EXPECT_EQ(GamePlay::PoliceNumber, 0);
    EXPECT_EQ(Created(scene, "police"), 0);
    // Point 0 is excluded on a first call, so a finished choice would have moved lastPos to
    // another index, and a failed one to -1. An unchanged 0 means the call returned before
    // choosing.
    EXPECT_EQ(scene.game().lastPos, 0) << "no choice was made";
  }
}

TEST(GeneratePolice, TooFewTemplatesCreateNothingInsteadOfReadingPastTheList) {
  PlayScene none;
  none.police.clear();
  none.start(kNoMode);
  GamePlay::Level = 1;
  none.game().GeneratePolice();
  EXPECT_EQ(GamePlay::PoliceNumber, 0);

  PlayScene one;
  // Only entry 0 is left, while the draw at level 8 can still ask for entry 1.
  one.police.pop_back();
  one.start(kNoMode);
  GamePlay::Level = 8;
  for (int call = 0; call < 30; ++call) one.game().GeneratePolice();
  // The counter has to match the cars really made; a call that finds no template must not raise
  // it.
  EXPECT_EQ(GamePlay::PoliceNumber, Created(one, "police0"));
  EXPECT_GT(GamePlay::PoliceNumber, 0);
  EXPECT_LT(GamePlay::PoliceNumber, 7) << "the second kind was never created, so some calls made nothing";
}

TEST(GeneratePolice, WakesTheHelicopterOnceOnACallThatFinishesAtLevelThree) {
  PlayScene scene;
  scene.policePoints = {{40, 0, 0}, {10, 0, 0}};  // only point 0 is far enough
  scene.start(kNoMode);
  GamePlay::Level = 3;
  scene.game().GeneratePolice();  // point 0 is excluded: no choice, and the call ends early
  EXPECT_FALSE(scene.helicopter->activeSelf());
  GamePlay::PoliceNumber = 2;  // over the cap: no car, but the call goes on
  // The miss above left lastPos at -1, which frees point 0. The choice now succeeds, and the call
  // gets past the blocked car to the helicopter.
  scene.game().GeneratePolice();
  EXPECT_TRUE(scene.helicopter->activeSelf());
  EXPECT_TRUE(scene.game().helicopterReady);
  // Switched off by hand, so that a second activation by the next call would show.
  scene.helicopter->setActive(false);
  scene.game().GeneratePolice();
  EXPECT_FALSE(scene.helicopter->activeSelf()) << "switched on once per game";
}

// Destroying the second and third enemies within one police period takes the level from 2 to 4.
TEST(GeneratePolice, MissesTheHelicopterWhenTheLevelJumpsFromTwoToFourBetweenCalls) {
  PlayScene scene;
  scene.start(test::kSearchAndDestroy);
  // A failed ASSERT leaves only this lambda, not the whole test.
  auto destroyEnemy = [&](double at) {
    scene.runUntil(at);
    ASSERT_TRUE(scene.game().enemy);
    scene.game().enemy->getComponent<EnemyCar>()->Die();
  };
  // The next enemy comes four seconds after a wreck: 6.5 leads to 10.5, and 13.5 to 17.5. The
  // third can therefore be wrecked at 17.6, before the police call at 18, and no call ever sees
  // level 3.
  destroyEnemy(6.5);   // level 2; police calls at 13 s and 18 s
  destroyEnemy(13.5);  // level 3
  destroyEnemy(17.6);  // level 4
  EXPECT_EQ(GamePlay::Level, 4);
  scene.runUntil(40.0);
  EXPECT_FALSE(scene.helicopter->activeSelf());
  EXPECT_FALSE(scene.game().helicopterReady);
}

// EnemyCarNumber serves as the index into the list: 5 gives enemy5, while 12 gives hard0 or hard1.
TEST(GenerateEnemy, TakesTheFirstTenInListOrderThenRandomHardOnesDrawingRouteThenPointThenTemplate) {
  PlayScene scene;
  scene.start(kNoMode);
  GamePlay& game = scene.game();
  for (int destroyed = 0; destroyed < 16; ++destroyed) {
    uint64_t seed = 100 + static_cast<uint64_t>(destroyed);
    scene.world.engine().random().reseed(seed);
    engine::RandomGenerator expected(seed);
    // These draws must stay in the order of the code under test. The second one's range depends on
    // the route found by the first, so swapping them would change both results.
    int r = expected.range(0, 3);
    int s = expected.range(0, scene.routeLengths[static_cast<size_t>(r)]);
    std::string name = "enemy" + std::to_string(destroyed);
    // Only the hard cars use a third draw; for the first ten the template costs no random number.
    if (destroyed >= 10) name = "hard" + std::to_string(expected.range(0, 2));

    game.EnemyCarNumber = destroyed;
    game.GenerateEnemy();
    ASSERT_TRUE(game.enemy);
    EXPECT_EQ(game.enemy->name(), name);
    EXPECT_EQ(scene.world.engine().random().range(0, 1 << 30), expected.range(0, 1 << 30)) << name;
    auto* car = game.enemy->getComponent<EnemyCar>();
    EXPECT_EQ(car->WaypointType, r);
    EXPECT_EQ(car->WaypointNumber, s);
    EXPECT_TRUE(car->waypoint == scene.routes.get());
    EXPECT_TRUE(car->gamePlay == &game);
    EXPECT_EQ(game.enemy->transform().position(), scene.routes->RouteOf(r)[static_cast<size_t>(s)]->position());
    EXPECT_TRUE(scene.indicator->active);
    EXPECT_TRUE(scene.indicator->target == &game.enemy->transform());
  }
  // A new enemy does not replace the earlier ones in the scene: after sixteen rounds each listed
  // car is there exactly once.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(scene.count("enemy" + std::to_string(i)), 1);
}

TEST(GenerateEnemy, AnEnemyDestroyedAfterTheGameEndedStillBringsTheNextFourSecondsLater) {
  PlayScene scene;
  scene.start(test::kSearchAndDestroy);
  scene.runUntil(6.5);
  ASSERT_TRUE(scene.game().enemy);
  EXPECT_TRUE(scene.indicator->active);
  scene.game().GameOver();
  scene.game().enemy->getComponent<EnemyCar>()->Die();
  EXPECT_FALSE(scene.indicator->active);
  EXPECT_EQ(GamePlay::Level, 2);
  EXPECT_EQ(GamePlay::Score, 100) << "no tick after the game ended takes the wreck's points back";
  // The wreck at 6.5 puts the next enemy at 10.5, and the two checks lie just before and just
  // after it.
  scene.runUntil(10.45);
  EXPECT_EQ(scene.count("enemy1"), 0);
  scene.runUntil(10.6);
  EXPECT_EQ(scene.count("enemy1"), 1);
  EXPECT_TRUE(scene.indicator->active);
  EXPECT_EQ(GamePlay::Score, 100);
}

TEST(GenerateEnemy, EachWreckedEnemyAddsAStarAndSoundsTheLevelUp) {
  PlayScene scene(1, test::Sound::Mixed);
  ASSERT_TRUE(scene.world.hears()) << "OpenAL Soft's loopback device could not be opened";
  scene.start(test::kSearchAndDestroy);
  scene.runUntil(6.5);
  for (int wrecked = 1; wrecked <= 2; ++wrecked) {
    ASSERT_TRUE(scene.game().enemy) << wrecked;
    // Exact silence first, so that the sound measured after Die can only come from the wreck.
    EXPECT_EQ(Loudness(scene.world.listen(6)), 0.0f) << "quiet before wreck " << wrecked;
    scene.game().enemy->getComponent<EnemyCar>()->Die();
    EXPECT_EQ(GamePlay::Level, 1 + wrecked);
    // The strip of stars grows by 128 in width for each wreck: 128 after the first, 256 after the
    // second.
    EXPECT_EQ(scene.stars->gameObject().getComponent<engine::RectTransform>()->size().x, 128.0f * wrecked)
        << "one star per wrecked enemy";
    EXPECT_GT(Loudness(scene.world.listen(6)), 0.05f) << "the level-up sound of wreck " << wrecked;
    scene.world.listen(4 * 60 + 30);  // the next enemy comes 4 s later, the sound is over
  }
}

TEST(GenerateEnemy, MissingTemplatesOrAnEmptyRouteCreateNothing) {
  struct Case {
    const char* what;
    int destroyed;
    void (*edit)(PlayScene&);
  } cases[] = {
      {"fewer than ten cars", 5, [](PlayScene& s) { s.enemies.resize(3); }},
      {"no hard cars", 10, [](PlayScene& s) { s.hardEnemies.clear(); }},
      {"empty routes", 0,
       [](PlayScene& s) {
         s.routeLengths = {0, 0, 0};
       }},
  };
  for (const Case& c : cases) {
    PlayScene scene;
    // The edit comes before start, so that the scene is set up from the shortened lists.
    c.edit(scene);
    scene.start(kNoMode);
    scene.game().EnemyCarNumber = c.destroyed;
    scene.game().GenerateEnemy();
    EXPECT_FALSE(scene.game().enemy) << c.what;
    EXPECT_FALSE(scene.indicator->active) << c.what;
    // No enemy exists, so the one logged spawn is something else; a second entry would mean the
    // call had created an object.
    EXPECT_EQ(scene.spawns.size(), 1u) << c.what;
  }
}

}  // namespace
