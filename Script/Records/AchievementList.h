#pragma once
// The fifteen achievements: their ids (as the store keeps them, so never renumbered), the names
// the summary and the record dump print, and what each one asks for.
#include <array>
#include <optional>
#include <string_view>

enum class AchievementId {
  FirstPoliceCar = 1,
  TenPoliceCarsInOneGame,
  HundredPoliceCars,
  FirstEnemyCar,
  FiveEnemyCarsInOneGame,
  GoldMedal,
  SurviveOneMinute,
  SurviveThreeMinutes,
  SurvivalLevelTen,
  HelicopterSeen,
  LevelThreeUnhurt,
  CarBought,
  EveryCarOwned,
  ThousandCoinsEarned,
  RewardedVideoWatched,
};

struct Achievement {
  AchievementId id;
  std::string_view name;
  /// The count that unlocks it; 1 for one that unlocks at the moment it happens, and 0 for owning
  /// every car, whose count is the garage's size.
  int goal;
  /// Shown with a progress bar: the count grows over games or within one.
  bool counted;
};

inline constexpr int kAchievementCount = 15;
/// Every achievement, in id order.
const std::array<Achievement, kAchievementCount>& AllAchievements();
/// The achievement with this id; nothing for an id this version does not know.
std::optional<Achievement> FindAchievement(long long id);
inline int Index(AchievementId id) { return static_cast<int>(id) - 1; }
