/*
 * Runs whole games headless through the command line and judges each by its exit status, its JSON
 * summary and the files in its data directory. PlayHeadless puts the arguments together, and the
 * tests read the summary first, then the stored preferences or the analytics log from the same
 * directory. Each game gets a TempDir of its own, so none starts from another's progress, and that
 * directory must outlive the reading of its files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

using test::RunGame;

namespace {

// A headless game of one mode on a fresh data directory, never reaching the location service.
test::GameRun PlayHeadless(const test::TempDir& dir, const std::string& mode, const std::string& seconds, bool bot,
                           const std::string& seed = "1") {
  std::vector<std::string> args = {"--headless",     "--summary",       "--mode", mode,         "--seconds",
                                   seconds,          "--seed",          seed,     "--data-dir", dir.path().string(),
                                   "--location-url", test::RefusedUrl()};
  if (bot) args.push_back("--bot");
  return RunGame(args);
}

std::vector<nlohmann::json> AnalyticsEvents(const test::TempDir& dir) {
  std::vector<nlohmann::json> events;
  std::ifstream in(dir / "analytics.jsonl");
  // Each line is one JSON value; a line cut short makes parse throw, which fails the test instead
  // of dropping the event.
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

TEST(Play, SurvivalWithoutInputEndsWithTheTimeStored) {
  test::TempDir dir;
  auto run = PlayHeadless(dir, "survival", "300", false);
  ASSERT_EQ(run.status, 0) << run.err;
  auto summary = run.lastJson();
  EXPECT_EQ(summary["scene"], 3);
  EXPECT_EQ(summary["mode"], 1);
  EXPECT_EQ(summary["game_over"], true) << "the police got the standing car";
  float survived = summary["time_record"];
  EXPECT_GT(survived, 0.0f);

  // A second run on the same directory, so the value compared comes from the store and not from
  // the run that set it.
  auto prefs = RunGame({"--print-prefs", "--data-dir", dir.path().string()}).lastJson();
  ASSERT_TRUE(prefs.contains("TimeRecord"));
  EXPECT_TRUE(prefs["TimeRecord"].is_number_float());
  EXPECT_FLOAT_EQ(prefs["TimeRecord"].get<float>(), survived);
}

TEST(Play, TheBotWrecksEnemiesAndPoliceInSearchAndDestroy) {
  test::TempDir dir;
  auto run = PlayHeadless(dir, "sd", "300", true);
  ASSERT_EQ(run.status, 0) << run.err;
  auto summary = run.lastJson();
  EXPECT_EQ(summary["scene"], 2);
  EXPECT_EQ(summary["mode"], 0);
  EXPECT_GT(summary["enemies_destroyed"], 0) << summary;
  EXPECT_GT(summary["police_destroyed"], 0) << summary;
  // Coins come from police alone, three for each wreck: 4 police cars destroyed must leave 12
  // coins.
  EXPECT_EQ(summary["coins"], 3 * summary["police_destroyed"].get<int>()) << summary;

  std::vector<nlohmann::json> events = AnalyticsEvents(dir);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front()["event"], "gameStart");
  EXPECT_EQ(events.front()["params"]["level"], 1);
  // The 300 seconds can run out with the bot still driving, so the last event is checked only when
  // the game ended.
  if (summary["game_over"] == true) {
    EXPECT_EQ(events.back()["event"], "gameEnd");
    EXPECT_EQ(events.back()["params"]["level"], 1);
  }
}

TEST(Play, TheSameSeedPlaysTheSameGame) {
  test::TempDir first, second;
  auto a = PlayHeadless(first, "sd", "120", true, "7");
  auto b = PlayHeadless(second, "sd", "120", true, "7");
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  nlohmann::json sa = a.lastJson(), sb = b.lastJson();
  // Only what the wall clock and the machine measure may differ.
  for (const char* measured : {"wall_seconds", "realtime_factor", "peak_rss_mb", "pace"}) {
    sa.erase(measured);
    sb.erase(measured);
  }
  EXPECT_EQ(sa, sb);
}

}  // namespace
