#pragma once
#include <array>

#include "Script/Records/AchievementList.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The achievements: hears what happens in play and in the menu, keeps each one's progress in the
// store's table and unlocks each once. It remembers which ones this run unlocked, for the toast
// and the summary, and survives scene loads like the other managers.
//
// Every report writes in the caller's store group, if it has one, so an achievement is committed
// with the coins or the record of the moment that earned it.
class Achievements : public engine::Behaviour {
 public:
  static inline engine::Ref<Achievements> Instant;

  /// Scene data: the number of cars in the garage, which owning every car takes.
  int CarCount = 0;

  void OnStart() override;

  void GameStarted();
  void PoliceCarDestroyed();
  void EnemyCarDestroyed(int enemiesThisGame, int mode);
  void CoinsEarned(int coins);
  void LevelReached(int level, int mode);
  void HealthChanged(float fraction);
  void TimeSurvived(float seconds, int mode);
  void HelicopterJoined();
  void CarsOwned(int owned);
  void RewardedVideoWatched();

  /// How many this run unlocked, and which, oldest first.
  int unlockedThisRun() const { return unlockedCount_; }
  AchievementId unlockedInRun(int i) const { return unlocked_[static_cast<size_t>(i)]; }

  /// What the store holds for one: its count, and whether it is unlocked.
  static int Progress(AchievementId id);
  static bool IsUnlocked(AchievementId id);
  /// The count that unlocks it.
  int Goal(AchievementId id) const;
  /// The garage's cars the player owns, the first one included.
  int OwnedCars() const;

 private:
  void Advance(AchievementId id, int progress, bool earnedNow = true);
  void UnlockWhatTheStoreShows();

  int policeThisGame_ = 0;
  float lowestHealth_ = 1.0f;
  std::array<AchievementId, kAchievementCount> unlocked_{};
  int unlockedCount_ = 0;
};
