/*
 * Runs the analytics manager inside a small engine and checks what reaches the log, a file with
 * one JSON object per line. The fixture points the log at a temporary directory, loads the
 * start-up scene that creates a manager, and the tests then either call the manager directly or
 * play a short game through GamePlay. The log directory, the shared manager pointer and the
 * preferences are reached through statics, so the fixture sets the directory before the first
 * scene loads and clears it again at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Manager/GamePlay.h"
#include "engine/core/Engine.h"
#include "engine/platform/Analytics.h"
#include "tests/support/TempDir.h"

using engine::Analytics;
using engine::Engine;
using engine::GameObject;

namespace {

// A file that does not exist yields an empty list, because the failed stream ends the loop at
// once. A line that is not valid JSON throws out of parse and fails the test.
std::vector<nlohmann::json> Events(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

// A run of the game with the manager in a start-up scene, logging into a temporary directory.
struct AnalyticsGame {
  AnalyticsGame() {
    Analytics::setDataDirectory(dir.path());
    engine.registerScene(
        0, [this](engine::World& w) { managers.emplace_back(w.create("Analytics").addComponent<AnalyticsManager>()); });
    engine.registerScene(1, [](engine::World& w) { w.create("Menu"); });
    // A play scene with nothing but the game controller and a player's car that is only its tag.
    engine.registerScene(3, [this](engine::World& w) {
      GameObject& controller = w.create("GamePlay");
      controller.setTag("GameController");
      gamePlay = &controller.addComponent<GamePlay>();
      gamePlay->playerCars = {&playerCar};
    });
    engine.loadSceneNow(0);
    engine.run(1);
  }
  // The directory setting is static and would outlast the fixture, so it is cleared here, before
  // the members and with them the temporary directory go.
  ~AnalyticsGame() { Analytics::setDataDirectory({}); }
  // Declared first and so destroyed last: the directory outlives the engine that logs into it.
  test::TempDir dir;
  Engine engine;
  std::vector<engine::Ref<AnalyticsManager>> managers;  // one per start-up scene built
  engine::Template playerCar{"Player car", [](GameObject& car) { car.setTag("Player"); }};
  engine::Ref<GamePlay> gamePlay;
};

TEST(AnalyticsManager, LogsTheFiveEventsWithTheirParameters) {
  AnalyticsGame game;
  AnalyticsManager& m = *AnalyticsManager::Instant;
  m.GameStart(2);
  m.GameEnd(2);
  m.BuyCar(3);
  m.WatchVideoInGame();
  m.WatchVideoInMenu();
  auto events = Events(game.dir / "analytics.jsonl");
  ASSERT_EQ(events.size(), 5u);
  using nlohmann::json;
  const std::vector<std::pair<std::string, json>> expected = {{"gameStart", {{"level", 2}}},
                                                              {"gameEnd", {{"level", 2}}},
                                                              {"buyCar", {{"carNumber", 3}}},
                                                              {"watchVideoInGame", json::object()},
                                                              {"watchVideoInMenu", json::object()}};
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(events[i]["event"], expected[i].first);
    EXPECT_EQ(events[i]["params"], expected[i].second);
  }
}

TEST(AnalyticsManager, AGameLogsItsStartAfterOneSecondAndItsEndWithTheModeCode) {
  struct Case {
    int gameType;
    std::vector<std::string> expected;  // event and level, in the order logged
  };
  // GameType 1 is logged as level 2 and GameType 0 as level 1, while GameType 2 logs neither
  // event. Each case gets a new game, so no log carries over.
  for (const Case& c : {Case{1, {"gameStart 2", "gameEnd 2"}}, Case{0, {"gameStart 1", "gameEnd 1"}}, Case{2, {}}}) {
    SCOPED_TRACE(c.gameType);
    AnalyticsGame game;
    engine::Prefs::SetInt("GameType", c.gameType);
    game.engine.loadSceneNow(3);
    game.engine.run(50);
    EXPECT_FALSE(std::filesystem::exists(game.dir / "analytics.jsonl")) << "nothing before the game starts";
    game.engine.run(60);
    ASSERT_TRUE(game.gamePlay);
    // The car's template does nothing but set this tag, so finding it shows that the car has been
    // placed before the game is ended.
    ASSERT_NE(engine::Objects::FindWithTag("Player"), nullptr);
    game.gamePlay->GameOver();
    game.engine.run(180);  // past the game-over menu

    std::vector<std::string> logged;
    for (const auto& event : Events(game.dir / "analytics.jsonl")) {
      logged.push_back(event["event"].get<std::string>() + " " + event["params"]["level"].dump());
    }
    EXPECT_EQ(logged, c.expected);
  }
}

TEST(AnalyticsManager, TheFirstManagerStaysTheSharedOneAndEveryManagerOutlivesSceneLoads) {
  // The fixture has already built the start-up scene once, so the Load below brings manager number
  // two, and scene 1 adds none.
  AnalyticsGame game;
  engine::Scenes::Load(0);  // the start-up scene again brings a second manager
  game.engine.run(2);
  engine::Scenes::Load(1);
  game.engine.run(2);
  ASSERT_EQ(game.managers.size(), 2u);
  EXPECT_TRUE(game.managers[0]);
  EXPECT_TRUE(game.managers[1]);
  EXPECT_EQ(AnalyticsManager::Instant, game.managers[0].get());
}

TEST(AnalyticsManager, AnUnwritableLogLeavesTheGameAsItWas) {
  AnalyticsGame game;
  // Three ways to fail: a plain file where a directory is expected, a log that opens but refuses
  // its data because /dev/full reports a full disk, and a directory that was not created.
  std::ofstream(game.dir / "file") << "x";
  std::filesystem::create_directory(game.dir / "full");
  std::filesystem::create_symlink("/dev/full", game.dir / "full" / "analytics.jsonl");
  engine::Prefs::SetInt("CoinNumber", 35);
  for (auto bad : {game.dir / "file", game.dir / "full", game.dir / "missing"}) {
    SCOPED_TRACE(bad.string());
    Analytics::setDataDirectory(bad);
    AnalyticsManager& m = *AnalyticsManager::Instant;
    EXPECT_NO_THROW({
      m.GameStart(1);
      m.GameEnd(1);
      m.BuyCar(3);
      m.WatchVideoInGame();
      m.WatchVideoInMenu();
    });
    game.engine.run(10);
  }
  EXPECT_EQ(engine::Prefs::GetInt("CoinNumber"), 35);
  // The one object is the manager's own, so the failed logging has neither removed it nor left
  // anything behind in the world.
  EXPECT_EQ(game.engine.world().objectCount(), 1u);
  EXPECT_TRUE(AnalyticsManager::Instant);

  Analytics::setDataDirectory(game.dir.path());
  AnalyticsManager::Instant->GameStart(1);
  // Exactly one event: the fifteen calls that failed above are dropped, not kept and written
  // later.
  EXPECT_EQ(Events(game.dir / "analytics.jsonl").size(), 1u) << "the log works again once it can be written";
}

}  // namespace
