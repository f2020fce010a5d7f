/*
 * Turns reports from play and the menu into stored progress. Each report works out a count and
 * hands it to Advance, which writes it only if it beats the stored one and stamps the time once
 * the goal is reached. Counts within one game live in members that GameStarted resets, while
 * lifetime counts are read back from the store and increased. OnStart first credits what older
 * keys already prove.
 */
#include "Script/Records/Achievements.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "Script/Records/StoredTables.h"
#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Math.h"

using engine::Prefs;

namespace {

constexpr int kSearchAndDestroy = 0;
constexpr int kSurvival = 1;
constexpr int kGoldMedalLevel = 10;  // the gold medal shows from level 10: nine enemy cars
constexpr int kUnhurtLevel = 3;
constexpr float kUnhurtHealth = 0.5f;  // losing half the health is losing it
constexpr float kOneMinute = 60.0f;
constexpr float kThreeMinutes = 180.0f;

// Column positions in an achievement row; reading and writing both rely on them.
constexpr size_t kId = 0, kProgress = 1, kUnlockedAt = 2;

const engine::TableRow* RowOf(AchievementId id) {
  for (const engine::TableRow& row : Prefs::Rows(kAchievementsTable)) {
    const auto* stored = std::get_if<std::int64_t>(&row[kId]);
    // A cell that holds another type is passed over rather than matched.
    if (stored && *stored == static_cast<std::int64_t>(id)) return &row;
  }
  return nullptr;
}

}  // namespace

void Achievements::OnStart() {
  // The first instance stays in charge; a later one neither replaces it nor repeats the start-up
  // unlocks.
  if (Instant) return;
  Instant = this;
  engine::Objects::KeepAcrossLoads(gameObject());
  UnlockWhatTheStoreShows();
}

// A store from before the achievements already shows some of them: cars bought, and the longest
// Survival. Those unlock quietly at the first start; nothing else can be told from the keys.
void Achievements::UnlockWhatTheStoreShows() {
  const int owned = OwnedCars();
  const float longest = Prefs::GetFloat(kKeyTimeRecord);
  Prefs::Group([&] {
    // The first car is always counted, so only a second one proves a purchase.
    if (owned > 1) {
      Advance(AchievementId::CarBought, 1, false);
      Advance(AchievementId::EveryCarOwned, owned, false);
    }
    if (longest >= kOneMinute) Advance(AchievementId::SurviveOneMinute, 1, false);
    if (longest >= kThreeMinutes) Advance(AchievementId::SurviveThreeMinutes, 1, false);
  });
}

// Must run at the start of each game, or police cars and lost health from the last one would carry
// over.
void Achievements::GameStarted() {
  policeThisGame_ = 0;
  lowestHealth_ = 1.0f;
}

void Achievements::PoliceCarDestroyed() {
  policeThisGame_ = engine::SaturatingAdd(policeThisGame_, 1);
  Advance(AchievementId::FirstPoliceCar, 1);
  // The stored value is the best single game: after 7 in one game, a game with 4 changes nothing
  // until an eighth car falls.
  Advance(AchievementId::TenPoliceCarsInOneGame, policeThisGame_);
  // A lifetime count, so it builds on the stored progress instead of this game's counter.
  Advance(AchievementId::HundredPoliceCars, engine::SaturatingAdd(Progress(AchievementId::HundredPoliceCars), 1));
}

void Achievements::EnemyCarDestroyed(int enemiesThisGame, int mode) {
  Advance(AchievementId::FirstEnemyCar, 1);
  if (mode == kSearchAndDestroy) Advance(AchievementId::FiveEnemyCarsInOneGame, enemiesThisGame);
}

void Achievements::CoinsEarned(int coins) {
  // Negative amounts count as zero, and the sum stops at the largest int instead of wrapping.
  Advance(AchievementId::ThousandCoinsEarned,
          engine::SaturatingAdd(Progress(AchievementId::ThousandCoinsEarned), std::max(coins, 0)));
}

void Achievements::LevelReached(int level, int mode) {
  if (mode == kSearchAndDestroy && level >= kGoldMedalLevel) Advance(AchievementId::GoldMedal, 1);
  if (mode == kSurvival) Advance(AchievementId::SurvivalLevelTen, level);
  // Tests the lowest health of the whole game, so healing does not help: having once been at
  // exactly 0.5 rules it out.
  if (level >= kUnhurtLevel && lowestHealth_ > kUnhurtHealth) Advance(AchievementId::LevelThreeUnhurt, 1);
}

void Achievements::HealthChanged(float fraction) { lowestHealth_ = std::min(lowestHealth_, fraction); }

void Achievements::TimeSurvived(float seconds, int mode) {
  if (mode != kSurvival) return;
  // Both limits are tested, so a single report of 200 seconds unlocks both.
  if (seconds >= kOneMinute) Advance(AchievementId::SurviveOneMinute, 1);
  if (seconds >= kThreeMinutes) Advance(AchievementId::SurviveThreeMinutes, 1);
}

void Achievements::HelicopterJoined() { Advance(AchievementId::HelicopterSeen, 1); }

void Achievements::CarsOwned(int owned) {
  if (owned > 1) Advance(AchievementId::CarBought, 1);
  Advance(AchievementId::EveryCarOwned, owned);
}

void Achievements::RewardedVideoWatched() { Advance(AchievementId::RewardedVideoWatched, 1); }

int Achievements::Progress(AchievementId id) {
  const engine::TableRow* row = RowOf(id);
  const auto* progress = row ? std::get_if<std::int64_t>(&(*row)[kProgress]) : nullptr;
  if (!progress) return 0;
  // Clamped before the cast, so a negative or oversized stored number still gives a valid int.
  return static_cast<int>(std::clamp<std::int64_t>(*progress, 0, std::numeric_limits<int>::max()));
}

bool Achievements::IsUnlocked(AchievementId id) {
  const engine::TableRow* row = RowOf(id);
  // The time cell doubles as the flag: empty means still locked.
  return row && !std::holds_alternative<std::monostate>((*row)[kUnlockedAt]);
}

int Achievements::OwnedCars() const {
  int owned = 1;  // the first car comes with the game
  // Starts at 1 because car 0 is already counted and needs no key.
  for (int car = 1; car < CarCount; ++car) owned += Prefs::GetInt(CarKey(car)) >= 1 ? 1 : 0;
  return owned;
}

int Achievements::Goal(AchievementId id) const {
  return id == AchievementId::EveryCarOwned ? CarCount : AllAchievements()[static_cast<size_t>(Index(id))].goal;
}

// The count only grows, and stops once the achievement is unlocked. `earnedNow` is false for one
// the store shows was earned before: it unlocks without being announced.
void Achievements::Advance(AchievementId id, int progress, bool earnedNow) {
  const int goal = Goal(id);
  // A goal of 0, as when CarCount is not set, would be met by any count, so it is refused. The
  // unlocked test makes repeated reports harmless and keeps the first unlock time.
  if (goal <= 0 || IsUnlocked(id) || progress <= Progress(id)) return;
  engine::TableRow row{};
  row[kId] = static_cast<std::int64_t>(id);
  row[kProgress] = static_cast<std::int64_t>(progress);
  const bool unlocks = progress >= goal;
  // Below the goal the cell stays empty, which IsUnlocked reads as locked.
  if (unlocks) row[kUnlockedAt] = engine::Time::wallClock();
  Prefs::PutRow(kAchievementsTable, row);
  // The bound keeps the write inside the array, which has one slot for each achievement.
  if (unlocks && earnedNow && unlockedCount_ < kAchievementCount) unlocked_[static_cast<size_t>(unlockedCount_++)] = id;
}
