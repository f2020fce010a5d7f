/*
 * Holds the fixed table of achievements and looks entries up by id. Both the lookup and Index turn
 * an id into a position by subtracting one, so the table must stay in id order without gaps.
 */
#include "Script/Records/AchievementList.h"

const std::array<Achievement, kAchievementCount>& AllAchievements() {
  using A = AchievementId;
  // A new entry goes at the end, together with its enum value and a higher kAchievementCount.
  static constexpr std::array<Achievement, kAchievementCount> kList = {{
      {A::FirstPoliceCar, "first_police_car", 1, false},
      {A::TenPoliceCarsInOneGame, "ten_police_cars_in_one_game", 10, true},
      {A::HundredPoliceCars, "hundred_police_cars", 100, true},
      {A::FirstEnemyCar, "first_enemy_car", 1, false},
      {A::FiveEnemyCarsInOneGame, "five_enemy_cars_in_one_game", 5, true},
      {A::GoldMedal, "gold_medal", 1, false},
      {A::SurviveOneMinute, "survive_one_minute", 1, false},
      {A::SurviveThreeMinutes, "survive_three_minutes", 1, false},
      {A::SurvivalLevelTen, "survival_level_ten", 10, true},
      {A::HelicopterSeen, "helicopter_seen", 1, false},
      {A::LevelThreeUnhurt, "level_three_unhurt", 1, false},
      {A::CarBought, "car_bought", 1, false},
      {A::EveryCarOwned, "every_car_owned", 0, true},
      {A::ThousandCoinsEarned, "thousand_coins_earned", 1000, true},
      {A::RewardedVideoWatched, "rewarded_video_watched", 1, false},
  }};
  return kList;
}

std::optional<Achievement> FindAchievement(long long id) {
  // Checked before the subtraction, so 0 or 16 gives nothing while 15 reads slot 14.
  if (id < 1 || id > kAchievementCount) return std::nullopt;
  return AllAchievements()[static_cast<size_t>(id - 1)];
}
