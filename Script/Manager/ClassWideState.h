#pragma once
// Everything of the game's that is class-wide: the running game's figures of GamePlay, the shared
// managers' `Instant`s and the cars' parent for detached skid marks. The scripts of one engine see
// it at a time; a game played again in an engine beside the player's (a replay) keeps its own copy
// and swaps it in for every call into that engine, so neither game ever sees the other's.
#include "engine/core/Ref.h"

namespace engine {
class Transform;
}
class Achievements;
class AdManager;
class AnalyticsManager;
class Language;

struct ClassWideState {
  bool gameEnd = false;
  int policeNumber = 0;
  int level = 0;
  int score = 0;
  float timeRecord = 0.0f;
  engine::Ref<Language> language;
  engine::Ref<AdManager> ads;
  engine::Ref<AnalyticsManager> analytics;
  engine::Ref<Achievements> achievements;
  engine::Ref<engine::Transform> skidTrails;

  /// What the class-wide fields hold now.
  static ClassWideState Current();
  /// Puts these values into the class-wide fields.
  void apply() const;
};
