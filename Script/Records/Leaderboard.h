#pragma once
#include <cstdint>
#include <vector>

// The ten best games of each mode on this device, kept in the store's leaderboard table: by score
// in Search and Destroy, by time in Survival. A game counts once it reaches game over; of two equal
// results the earlier game keeps the better place.
class Leaderboard {
 public:
  static constexpr int kPlaces = 10;

  struct Entry {
    int game = 0;  // the order the games entered in
    int score = 0;
    float seconds = 0.0f;
    int level = -1;         // -1: not known
    int car = -1;           // garage index; -1: not known
    int64_t playedAt = -1;  // seconds since 1970 (UTC); -1: not known
    bool seen = true;       // false until the leaderboard has shown it
  };

  /// The mode's best games, best first: at most ten.
  static std::vector<Entry> Best(int mode);
  /// Enters a game that reached game over: the place it takes (1 to 10), or 0 when ten games at
  /// least as good are in already. Writes the row, and removes the one it pushes out, in the
  /// caller's store group.
  static int Enter(int mode, const Entry& game);
  /// Marks the mode's entries as shown.
  static void MarkSeen(int mode);
  /// A store from before the leaderboard holds the best score and time: each becomes its mode's
  /// first row, car, date and level not known, while the mode has none.
  static void SeedFromRecords();
};
