// The picture check of the chase, short form: bot games recorded headless and replayed in a window
// with SIREN_FRAME_SERIES, which draws each checked frame again without each car a player must see.
// scripts/picture-check is the long form (seeds 1 to 5 in both modes, three minutes each).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/FrameSeries.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

using test::RunGame;

namespace {

const std::string kNoInternet = "http://127.0.0.1:9";
constexpr double kLimitSeconds = 600.0;  // a replay of under a minute that hangs fails instead

// Two frames of 4 x 2 pixels that differ in the two left columns of the lower row.
TEST(FrameSeries, ChangedPixelsCountsOnlyClearDifferencesInsideTheCarsPlace) {
  app::FramePixels with{4, 2, std::vector<uint8_t>(32, 100)};
  app::FramePixels without = with;
  without.rgba[0] = 200;  // (0, 0): red changes clearly
  without.rgba[5] = 10;   // (1, 0): green changes clearly
  without.rgba[8] = 110;  // (2, 0): a rounding's worth
  without.rgba[7] = 0;    // (1, 0) alpha is not looked at
  struct Case {
    engine::Vec2 low, high;
    int changed;
  };
  for (const Case& c : {Case{{0, 0}, {4, 2}, 2}, Case{{1, 0}, {4, 2}, 1}, Case{{0, 1}, {4, 2}, 0},
                        Case{{-5, -5}, {50, 50}, 2}, Case{{3.5f, 0}, {9, 9}, 0}}) {
    app::CarSighting place;
    place.low = c.low;
    place.high = c.high;
    EXPECT_EQ(app::ChangedPixels(with, without, place), c.changed) << c.low.x << "," << c.low.y;
  }
  app::FramePixels smaller{2, 2, std::vector<uint8_t>(16, 0)};
  app::CarSighting all;
  all.high = {4, 2};
  EXPECT_EQ(app::ChangedPixels(with, smaller, all), 0) << "frames of another size are not compared";
  app::FramePixels cut = with;
  cut.rgba.resize(8);
  EXPECT_EQ(app::ChangedPixels(cut, cut, all), 0) << "pixels short of the frame's size are not read";
}

struct Game {
  const char* mode;
  const char* seed;
  const char* seconds;
};

// What the series saw of one game: frames checked, frames that hid the player's car (with their
// times), opponents near it that were looked for and those seen.
struct Seen {
  int frames = 0;
  std::vector<double> playerHidden;
  int near = 0;
  int seen = 0;
};

Seen Check(const Game& game) {
  test::TempDir dir;
  std::string tape = (dir / "game.rec").string();
  auto played = RunGame({"--headless", "--mode", game.mode, "--bot", "--seed", game.seed, "--seconds", game.seconds,
                         "--record", tape, "--location-url", kNoInternet},
                        kLimitSeconds);
  EXPECT_EQ(played.status, 0) << played.err;
  std::vector<std::string> environment = test::Environment({"SIREN_FRAME_SERIES", "SIREN_FRAME_SERIES_PERIOD"});
  environment.push_back("SIREN_FRAME_SERIES=" + dir.path().string());
  environment.push_back("SIREN_FRAME_SERIES_PERIOD=0.5");
  auto replayed = test::RunProgram(std::getenv("SIREN_BINARY"), {"--replay", tape, "--location-url", kNoInternet},
                                   environment, kLimitSeconds);
  EXPECT_EQ(replayed.status, 0) << replayed.err;
  Seen out;
  std::ifstream lines(dir / "series.jsonl");
  for (std::string text; std::getline(lines, text);) {
    auto line = nlohmann::json::parse(text);
    ++out.frames;
    if (!line.contains("player") || line["player"]["hidden"].get<bool>()) {
      out.playerHidden.push_back(line["time"].get<double>());
    }
    for (const auto& other : line["opponents"]) {
      ++out.near;
      out.seen += other["hidden"].get<bool>() ? 0 : 1;
    }
  }
  return out;
}

// Survival seed 1 drives past tall blocks on the south side of its streets; Search and Destroy seed 1
// runs north from its spawn, into a park with trees and along a tower.
TEST(FrameSeries, ThePlayersCarShowsInEveryCheckedFrameOfAReplayedChase) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  ASSERT_NE(std::getenv("SIREN_BINARY"), nullptr) << "ctest names the game's binary";
  for (const Game& game : {Game{"survival", "1", "30"}, Game{"sd", "1", "45"}}) {
    Seen seen = Check(game);
    EXPECT_GE(seen.frames, 50) << game.mode;
    EXPECT_TRUE(seen.playerHidden.empty()) << game.mode << ": " << seen.playerHidden.size() << " of " << seen.frames
                                           << " frames hid the car, the first at "
                                           << (seen.playerHidden.empty() ? 0.0 : seen.playerHidden.front()) << " s";
    EXPECT_GE(seen.seen, seen.near * 95 / 100) << game.mode << ": opponents within reach seen";
  }
}

}  // namespace
