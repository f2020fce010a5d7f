/*
 * Keeps a ranked list of games for each mode in one stored table. Reading goes through Ranked,
 * which picks a mode's rows, turns them into entries and sorts them; Best cuts that list to the
 * places shown. Enter finds the new game's place in the same order, writes it and erases what
 * drops off. MarkSeen and SeedFromRecords write through the same row conversion, so ToRow and
 * FromRow must stay matched.
 */
#include "Script/Records/Leaderboard.h"

#include <algorithm>
#include <limits>

#include "Script/Records/StoredTables.h"
#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"

using engine::Prefs;

namespace {

constexpr int kSearchAndDestroy = 0;
constexpr int kSurvival = 1;
// Column positions in a row; mode and game together identify it.
constexpr size_t kMode = 0, kGame = 1, kScore = 2, kSeconds = 3, kLevel = 4, kCar = 5, kPlayedAt = 6, kSeen = 7;

// An empty cell or one of another type gives `missing`, so a damaged row still reads.
std::int64_t Whole(const engine::TableCell& cell, std::int64_t missing) {
  const auto* v = std::get_if<std::int64_t>(&cell);
  return v ? *v : missing;
}

int Int(const engine::TableCell& cell, int missing) {
  return static_cast<int>(
      std::clamp<std::int64_t>(Whole(cell, missing), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// -1 stands for an unknown level, car or time. A row without a seen mark counts as seen, so it is
// not shown as new.
Leaderboard::Entry FromRow(const engine::TableRow& row) {
  Leaderboard::Entry e;
  e.game = Int(row[kGame], 0);
  e.score = Int(row[kScore], 0);
  const auto* seconds = std::get_if<double>(&row[kSeconds]);
  e.seconds = seconds ? static_cast<float>(*seconds) : 0.0f;
  e.level = Int(row[kLevel], -1);
  e.car = Int(row[kCar], -1);
  e.playedAt = Whole(row[kPlayedAt], -1);
  e.seen = Whole(row[kSeen], 1) != 0;
  return e;
}

engine::TableRow ToRow(int mode, const Leaderboard::Entry& e) {
  engine::TableRow row{};
  row[kMode] = static_cast<std::int64_t>(mode);
  row[kGame] = static_cast<std::int64_t>(e.game);
  row[kScore] = static_cast<std::int64_t>(e.score);
  row[kSeconds] = static_cast<double>(e.seconds);
  // Unknown values leave their cells empty, and FromRow turns those back into -1.
  if (e.level >= 0) row[kLevel] = static_cast<std::int64_t>(e.level);
  if (e.car >= 0) row[kCar] = static_cast<std::int64_t>(e.car);
  if (e.playedAt >= 0) row[kPlayedAt] = e.playedAt;
  row[kSeen] = static_cast<std::int64_t>(e.seen ? 1 : 0);
  return row;
}

// Search and Destroy ranks by score, Survival by time.
bool Better(int mode, const Leaderboard::Entry& a, const Leaderboard::Entry& b) {
  // Strict, so equal results are not better either way; the sort and Enter both depend on that.
  return mode == kSurvival ? a.seconds > b.seconds : a.score > b.score;
}

// Every stored game of the mode, best first, the earlier of two equal ones first.
std::vector<Leaderboard::Entry> Ranked(int mode) {
  std::vector<Leaderboard::Entry> games;
  for (const engine::TableRow& row : Prefs::Rows(kLeaderboardTable)) {
    if (Whole(row[kMode], -1) == mode) games.push_back(FromRow(row));
  }
  std::sort(games.begin(), games.end(), [mode](const Leaderboard::Entry& a, const Leaderboard::Entry& b) {
    // When neither is better, the lower game number decides, which gives equal results a fixed
    // order.
    if (Better(mode, a, b) || Better(mode, b, a)) return Better(mode, a, b);
    return a.game < b.game;
  });
  return games;
}

// Fills only the two identifying columns, which is what erasing a row needs.
engine::TableRow KeyOf(int mode, int game) {
  engine::TableRow key{};
  key[kMode] = static_cast<std::int64_t>(mode);
  key[kGame] = static_cast<std::int64_t>(game);
  return key;
}

}  // namespace

std::vector<Leaderboard::Entry> Leaderboard::Best(int mode) {
  std::vector<Entry> games = Ranked(mode);
  if (games.size() > kPlaces) games.resize(kPlaces);
  return games;
}

int Leaderboard::Enter(int mode, const Entry& game) {
  const std::vector<Entry> games = Ranked(mode);
  // After every game at least as good: an equal result does not pass the earlier game.
  const auto place = std::find_if(games.begin(), games.end(), [&](const Entry& e) { return Better(mode, game, e); });
  // With scores 50, 40, 40 and 30, a new 40 stops at the 30 and gets rank 3, shown as place 4. If
  // no game is worse, the rank is the list's length.
  const size_t rank = static_cast<size_t>(place - games.begin());
  // 0 tells the caller that the game did not place, and nothing is written.
  if (rank >= kPlaces) return 0;
  Entry entered = game;
  entered.game = 1;
  // One above the highest number in use, so a newer game sorts after older equal ones and does not
  // take over an existing row's key.
  for (const Entry& e : games) entered.game = std::max(entered.game, e.game + 1);
  entered.seen = false;
  // `games` was read before this write, so its entry at index kPlaces - 1 is now one place too low
  // and is erased with those after it.
  Prefs::PutRow(kLeaderboardTable, ToRow(mode, entered));
  // The eleventh place and below, and rows an edited store may hold beyond them, go.
  for (size_t i = kPlaces - 1; i < games.size(); ++i) Prefs::EraseRow(kLeaderboardTable, KeyOf(mode, games[i].game));
  return static_cast<int>(rank) + 1;
}

void Leaderboard::MarkSeen(int mode) {
  Prefs::Group([mode] {
    for (const Entry& e : Best(mode)) {
      // Skipping these avoids rewriting rows that would not change.
      if (e.seen) continue;
      Entry seen = e;
      seen.seen = true;
      // The mode and game number are unchanged, so the row keeps its identity and only the mark
      // differs.
      Prefs::PutRow(kLeaderboardTable, ToRow(mode, seen));
    }
  });
}

void Leaderboard::SeedFromRecords() {
  Prefs::Group([] {
    const int score = Prefs::GetInt(kKeyGameScore);
    // Seeds only a mode without games, so calling this again adds no second row and real results
    // are left alone.
    if (score > 0 && Ranked(kSearchAndDestroy).empty()) {
      Entry seed;
      seed.score = score;
      Prefs::PutRow(kLeaderboardTable, ToRow(kSearchAndDestroy, seed));
    }
    const float time = Prefs::GetFloat(kKeyTimeRecord);
    // Survival is tested on its own, so one mode can be seeded while the other already has games.
    if (time > 0.0f && Ranked(kSurvival).empty()) {
      Entry seed;
      seed.seconds = time;
      Prefs::PutRow(kLeaderboardTable, ToRow(kSurvival, seed));
    }
  });
}
