#pragma once
// The store's two tables beside its keys: the leaderboard and the achievements. Their names and
// columns are what players' stores hold, so a column is never renamed or given another meaning;
// a later version adds columns that may stay empty.
#include <vector>

#include "engine/core/Prefs.h"

/// One row per game in the ten best of its mode: mode ("GameType" of the game), game (the order
/// games entered in, so ties keep the earlier one first), score, seconds (the game's time), level
/// reached (empty: not known), car (garage index; empty: not known), played_at (seconds since 1970,
/// UTC; empty: not known), seen (0 until the leaderboard has shown the row).
extern const engine::TableLayout kLeaderboardTable;
/// One row per achievement the player has made progress on: id (1 to 15), progress (a count, a
/// best or 1), unlocked_at (seconds since 1970, UTC; empty while locked).
extern const engine::TableLayout kAchievementsTable;

/// Every table the game keeps, as the store is opened with them.
const std::vector<const engine::TableLayout*>& StoredTables();
