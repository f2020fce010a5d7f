/*
 * Runs the game with command-line flags through RunGame and judges it by its exit status, its
 * output text and the last JSON it printed. Launches given the same data directory share their
 * preferences, so one run plays and a later --print-prefs run shows what it stored.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

using test::RunGame;

namespace {

TEST(Cli, HeadlessStartUpReachesTheMenuAndCountsLaunches) {
  test::TempDir dir;
  std::string d = dir.path().string();
  std::string noService = test::RefusedUrl();  // the first launch asks for the country
  auto run = RunGame({"--headless", "--seconds", "4", "--summary", "--data-dir", d, "--location-url", noService});
  ASSERT_EQ(run.status, 0) << run.err;
  auto summary = run.lastJson();
  EXPECT_EQ(summary["scene"], 1);
  EXPECT_EQ(summary["frames"], 240);
  // Frames and physics steps have separate rates: 4 s give 240 frames at 60 a second and 200 steps
  // at 50 a second.
  EXPECT_EQ(summary["physics_steps"], 200);
  for (const char* key : {"scene_time", "game_time", "wall_seconds", "objects"}) EXPECT_TRUE(summary.contains(key));

  auto prefs = RunGame({"--print-prefs", "--data-dir", d}).lastJson();
  EXPECT_EQ(prefs["GameOpen"], 1);
  // The JSON library compares 1 and 1.0 as equal, so the next check alone would accept a volume
  // stored as an integer.
  EXPECT_TRUE(prefs["GameVolume"].is_number_float());
  EXPECT_EQ(prefs["GameVolume"], 1.0);

  ASSERT_EQ(RunGame({"--headless", "--seconds", "1", "--data-dir", d, "--location-url", noService}).status, 0);
  prefs = RunGame({"--print-prefs", "--data-dir", d}).lastJson();
  // Two and not three: the --print-prefs run between the launches does not count as one.
  EXPECT_EQ(prefs["GameOpen"], 2);
  EXPECT_EQ(prefs["GameVolume"], 1.0);
}

TEST(Cli, BadFlagsAndValuesExitWithTwoAndAUsage) {
  // One command line per row: an unknown flag, values that do not parse or are negative, a flag
  // without its value, and addresses with another scheme or none.
  const std::vector<std::vector<std::string>> bad = {{"--no-such-flag"},
                                                     {"--seconds", "soon"},
                                                     {"--seconds", "-3"},
                                                     {"--seed", "x"},
                                                     {"--data-dir"},
                                                     {"--location-url", "ftp://127.0.0.1/"},
                                                     {"--location-url", "file:///etc/hostname"},
                                                     {"--location-url", "ip.example"}};
  for (const auto& args : bad) {
    auto run = RunGame(args);
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_NE(run.err.find("Usage"), std::string::npos) << run.err;
  }
  EXPECT_NE(RunGame({"--location-url", "ftp://127.0.0.1/"}).err.find("only http:// and https://"), std::string::npos);
  auto help = RunGame({"--help"});
  EXPECT_EQ(help.status, 0);
  // Asked-for help goes to standard output with status 0, while the usage after a bad flag goes to
  // the error output with status 2.
  EXPECT_NE(help.out.find(std::string("--location-url")), std::string::npos);
  auto version = RunGame({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_NE(version.out.find("siren-city"), std::string::npos);
}

}  // namespace
