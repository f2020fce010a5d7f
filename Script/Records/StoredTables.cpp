/*
 * Defines the column layouts of the leaderboard and achievements tables and gathers pointers to
 * both in one shared list.
 */
#include "Script/Records/StoredTables.h"

using Kind = engine::TableColumn::Kind;

// The columns marked true are the ones that may stay empty: a first row made from an old best
// score has no level, car or date.
const engine::TableLayout kLeaderboardTable{"leaderboard",
                                            {{"mode", Kind::Integer},
                                             {"game", Kind::Integer},
                                             {"score", Kind::Integer},
                                             {"seconds", Kind::Real},
                                             {"level", Kind::Integer, true},
                                             {"car", Kind::Integer, true},
                                             {"played_at", Kind::Integer, true},
                                             {"seen", Kind::Integer}},
                                            2};

const engine::TableLayout kAchievementsTable{
    "achievements", {{"id", Kind::Integer}, {"progress", Kind::Integer}, {"unlocked_at", Kind::Integer, true}}, 1};

const std::vector<const engine::TableLayout*>& StoredTables() {
  // Built on the first call, then reused; it holds addresses, not copies of the layouts.
  static const std::vector<const engine::TableLayout*> tables = {&kLeaderboardTable, &kAchievementsTable};
  return tables;
}
