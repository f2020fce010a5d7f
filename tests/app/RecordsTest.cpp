// The leaderboard and the achievements of real games: what a finished game enters and unlocks,
// what the same game played again does not, and replays that enter and unlock exactly what the
// game did.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

using test::RunGame;

namespace {

nlohmann::json Records(const test::TempDir& dir) {
  return RunGame({"--print-records", "--data-dir", dir.path().string()}).lastJson();
}

// One seeded bot game of Survival, which lasts past the first minute and ends within the run.
test::GameRun SurvivalGame(const test::TempDir& dir, const std::string& tape) {
  return RunGame({"--headless", "--mode", "survival", "--bot", "--seed", "3", "--seconds", "80", "--summary",
                  "--data-dir", dir.path().string(), "--record", tape, "--location-url", test::RefusedUrl()});
}

TEST(Records, TheSameGameTwiceEntersTwiceUnlocksOnceAndReplaysExactlyInMemory) {
  test::TempDir dir, tapes;
  const std::string firstTape = (tapes / "first.rec").string(), secondTape = (tapes / "second.rec").string();
  auto first = SurvivalGame(dir, firstTape);
  ASSERT_EQ(first.status, 0) << first.err;
  const nlohmann::json one = first.lastJson();
  ASSERT_TRUE(one["game_over"].get<bool>()) << one;
  EXPECT_EQ(one["leaderboard_rank"], 1);
  ASSERT_FALSE(one["achievements_unlocked"].empty());
  EXPECT_TRUE(one["achievements_unlocked"].dump().find("survive_one_minute") != std::string::npos) << one;

  const nlohmann::json afterFirst = Records(dir);
  ASSERT_EQ(afterFirst["leaderboard"]["survival"].size(), 1u) << afterFirst;
  EXPECT_TRUE(afterFirst["leaderboard"]["search_and_destroy"].empty()) << afterFirst;
  EXPECT_EQ(afterFirst["leaderboard"]["survival"][0]["seconds"], one["time_record"]);
  for (const auto& id : one["achievements_unlocked"]) {
    EXPECT_TRUE(afterFirst["achievements"][id.get<std::string>()]["unlocked_at"].is_string()) << id << afterFirst;
  }

  // Played again the same way: an equal time goes below the earlier one, and nothing unlocks anew.
  auto second = SurvivalGame(dir, secondTape);
  ASSERT_EQ(second.status, 0) << second.err;
  const nlohmann::json two = second.lastJson();
  EXPECT_EQ(two["time_record"], one["time_record"]) << "the seeded game repeats";
  EXPECT_EQ(two["leaderboard_rank"], 2);
  EXPECT_TRUE(two["achievements_unlocked"].empty()) << two;
  const nlohmann::json afterSecond = Records(dir);
  EXPECT_EQ(afterSecond["leaderboard"]["survival"].size(), 2u);

  // Each replay starts from the tables its recording carries, and ends with the tables the game
  // ended with, dates and all.
  for (const auto& [tape, summary, records] :
       {std::tuple{firstTape, one, afterFirst}, std::tuple{secondTape, two, afterSecond}}) {
    test::TempDir replayDir;
    auto replay = RunGame({"--headless", "--replay", tape, "--summary", "--data-dir", replayDir.path().string(),
                           "--location-url", test::RefusedUrl()});
    ASSERT_EQ(replay.status, 0) << replay.err;
    const nlohmann::json again = replay.lastJson();
    EXPECT_EQ(again["achievements_unlocked"], summary["achievements_unlocked"]) << tape;
    EXPECT_EQ(again["leaderboard_rank"], summary["leaderboard_rank"]) << tape;
    EXPECT_EQ(Records(replayDir), records) << tape;
  }
}

}  // namespace
