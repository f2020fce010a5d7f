/*
 * Copies the game's static fields out into a value and writes such a value back, so a caller can
 * keep one game's set while another's is applied.
 */
#include "Script/Manager/ClassWideState.h"

#include "Script/Ad/AdManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Language/Language.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "Script/Records/Achievements.h"

ClassWideState ClassWideState::Current() {
  // Filled by position, so the order must match the struct's fields; swapping two of the ints
  // would still compile.
  return {GamePlay::GameEnd,     GamePlay::PoliceNumber,
          GamePlay::Level,       GamePlay::Score,
          GamePlay::TimeRecord,  Language::Instant,
          AdManager::Instant,    AnalyticsManager::Instant,
          Achievements::Instant, Car::skidTrailsDetachedParent};
}

void ClassWideState::apply() const {
  GamePlay::GameEnd = gameEnd;
  GamePlay::PoliceNumber = policeNumber;
  GamePlay::Level = level;
  GamePlay::Score = score;
  GamePlay::TimeRecord = timeRecord;
  Language::Instant = language;
  AdManager::Instant = ads;
  AnalyticsManager::Instant = analytics;
  Achievements::Instant = achievements;
  Car::skidTrailsDetachedParent = skidTrails;
}
