/*
 * Checks the ranked table of finished games that is kept for each mode. The Leaderboard functions
 * are static and work on the store of the engine in use, so a test creates an Engine first and
 * starts with an empty table unless it opens a file or writes rows. Games go in through Enter(),
 * which returns a place counted from 1, or 0 for a game that did not make the table. The outcome
 * is then read back through Best(), best game first, and in places from the raw rows of the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Script/Records/Leaderboard.h"
#include "Script/Records/StoredTables.h"
#include "engine/core/Engine.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kSearchAndDestroy = 0;
constexpr int kSurvival = 1;

// The fixed level and time of play are there to be recognised when an entry is read back, and the
// car number tells games with equal scores apart.
Leaderboard::Entry Scored(int score, int car = 0) { return {.score = score, .level = 2, .car = car, .playedAt = 100}; }
Leaderboard::Entry Timed(float seconds) { return {.seconds = seconds, .level = 3, .car = 1, .playedAt = 200}; }

// Reduces a mode's table to the one number it ranks by. Seconds are cut to whole ones, which loses
// nothing for the whole-second results used here.
std::vector<int> Scores(int mode) {
  std::vector<int> out;
  for (const Leaderboard::Entry& e : Leaderboard::Best(mode))
    out.push_back(mode == kSurvival ? static_cast<int>(e.seconds) : e.score);
  return out;
}

// Finished games in the order they were played, the place each took, and the table after them.
TEST(Leaderboard, GamesTakeTheirPlacesTiesKeepTheEarlierGameAndTheEleventhFallsOut) {
  struct Case {
    const char* what;
    int mode;
    std::vector<int> results;  // score, or whole seconds in Survival
    std::vector<int> places;
    std::vector<int> table;
  };
  // A place is the one held on entry, not at the end: 10 takes first, 30 goes above it and is
  // first too, then 20 lands between them as second. In the full table the second 10 loses the tie
  // and gets 0, 5 gets 0 as well, and 15 takes tenth place from the remaining 10.
  const Case cases[] = {
      {"better games go above", kSearchAndDestroy, {10, 30, 20}, {1, 1, 2}, {30, 20, 10}},
      {"an equal score goes below the earlier one", kSearchAndDestroy, {20, 20, 25}, {1, 2, 1}, {25, 20, 20}},
      {"a nought still counts", kSearchAndDestroy, {0}, {1}, {0}},
      {"survival ranks by time", kSurvival, {61, 185, 90}, {1, 1, 2}, {185, 90, 61}},
      {"ten full: a worse or equal game stays out, a better one pushes the tenth out",
       kSearchAndDestroy,
       {100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 10, 5, 15},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0, 10},
       {100, 90, 80, 70, 60, 50, 40, 30, 20, 15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine engine;
    std::vector<int> places;
    for (int result : c.results) {
      places.push_back(
          Leaderboard::Enter(c.mode, c.mode == kSurvival ? Timed(static_cast<float>(result)) : Scored(result)));
    }
    EXPECT_EQ(places, c.places);
    EXPECT_EQ(Scores(c.mode), c.table);
    // The modes are 0 and 1, so one minus the mode is the other one.
    EXPECT_TRUE(Leaderboard::Best(1 - c.mode).empty()) << "the other mode's table is untouched";
    // The row count covers both modes, but the other one is empty, so the limit applies to this
    // mode alone.
    EXPECT_LE(engine.prefs().rows(kLeaderboardTable).size(), static_cast<size_t>(Leaderboard::kPlaces))
        << "a game pushed out is removed from the store";
  }
}

TEST(Leaderboard, TheOrderOfTiesAndTheNewMarkSurviveAReopen) {
  test::TempDir dir;
  {
    // The inner scope closes this engine and its store before the file is opened again, so what is
    // read below comes from disk.
    engine::Engine engine;
    engine.setPrefs(engine::SqlitePreferenceStore::Open(dir / "prefs.db", StoredTables()));
    Leaderboard::Enter(kSearchAndDestroy, Scored(20, 1));
    // Marks only what is in the table so far; the game entered next stays new, which leaves one
    // row of each kind to find after the reopen.
    Leaderboard::MarkSeen(kSearchAndDestroy);
    EXPECT_EQ(Leaderboard::Enter(kSearchAndDestroy, Scored(20, 2)), 2);
  }
  engine::Engine engine;
  engine.setPrefs(engine::SqlitePreferenceStore::Open(dir / "prefs.db", StoredTables()));
  const std::vector<Leaderboard::Entry> best = Leaderboard::Best(kSearchAndDestroy);
  ASSERT_EQ(best.size(), 2u);
  EXPECT_EQ(best[0].car, 1);
  EXPECT_TRUE(best[0].seen);
  EXPECT_EQ(best[1].car, 2);
  EXPECT_FALSE(best[1].seen) << "new until the table has shown it";
  EXPECT_EQ(best[1].level, 2);
  EXPECT_EQ(best[1].playedAt, 100);
  Leaderboard::MarkSeen(kSearchAndDestroy);
  EXPECT_TRUE(Leaderboard::Best(kSearchAndDestroy)[1].seen);
}

// The records of a store from before the leaderboard seed one row each, with nothing known but the
// result, and only into an empty table: starting again adds nothing.
TEST(Leaderboard, TheOldRecordsSeedAnEmptyTableOnce) {
  struct Case {
    const char* what;
    int score;
    float time;
    size_t searchRows, survivalRows;
  };
  // A nought in an old key means there was no record and seeds nothing, unlike a finished game
  // that scored nought, which does take a place.
  const Case cases[] = {
      {"both records", 120, 75.5f, 1, 1},
      {"no records", 0, 0.0f, 0, 0},
      {"a score only", 15, 0.0f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Engine engine;
    engine.prefs().setInt("GameScore", c.score);
    engine.prefs().setFloat("TimeRecord", c.time);
    Leaderboard::SeedFromRecords();
    Leaderboard::SeedFromRecords();
    const auto search = Leaderboard::Best(kSearchAndDestroy);
    const auto survival = Leaderboard::Best(kSurvival);
    ASSERT_EQ(search.size(), c.searchRows);
    ASSERT_EQ(survival.size(), c.survivalRows);
    if (!search.empty()) {
      EXPECT_EQ(search[0].score, c.score);
      // Unknown fields hold -1 because 0 can be a real value: Scored() uses car 0 by default.
      EXPECT_EQ(search[0].car, -1);
      EXPECT_EQ(search[0].playedAt, -1);
      EXPECT_EQ(search[0].level, -1);
      EXPECT_TRUE(search[0].seen) << "a seeded row is no new game";
    }
    if (!survival.empty()) {
      EXPECT_EQ(survival[0].seconds, c.time);
    }
    // A later game above the seeded record takes the first place; one below it the second.
    EXPECT_EQ(Leaderboard::Enter(kSearchAndDestroy, Scored(c.score + 5)), 1);
    // With a record of 120 the table holds 125 and 120 by now, so a game of 1 comes third. Without
    // a record there is no seeded row and it would be second, so that case is left out.
    if (c.score > 0) {
      EXPECT_EQ(Leaderboard::Enter(kSearchAndDestroy, Scored(1)), 3);
    }
  }
}

// Rows another program wrote into the table: ranked with the rest, never read past, and the
// surplus over ten removed when the next game enters.
TEST(Leaderboard, MoreThanTenStoredRowsShowTenAndTheNextGameTrimsThem) {
  engine::Engine engine;
  for (int game = 1; game <= 14; ++game) {
    engine::TableRow row{};
    // The cells are typed, hence the explicit 64-bit integers and the 0.0 for a real number. Cells
    // not assigned here keep their default value.
    row[0] = std::int64_t{kSearchAndDestroy};
    row[1] = std::int64_t{game};
    row[2] = std::int64_t{game * 10};
    row[3] = 0.0;
    row[7] = std::int64_t{1};
    engine.prefs().putRow(kLeaderboardTable, row);
  }
  // The fourteen rows score 10 to 140, so the best ten end at 50 and the four below are stored but
  // not shown.
  EXPECT_EQ(Scores(kSearchAndDestroy), (std::vector<int>{140, 130, 120, 110, 100, 90, 80, 70, 60, 50}));
  // 55 fits between 60 and 50 and takes tenth place. That pushes out the 50 along with the surplus
  // 10 to 40, bringing fifteen rows down to ten.
  EXPECT_EQ(Leaderboard::Enter(kSearchAndDestroy, Scored(55)), 10);
  EXPECT_EQ(engine.prefs().rows(kLeaderboardTable).size(), 10u);
  EXPECT_EQ(Scores(kSearchAndDestroy).back(), 55);
}

}  // namespace
