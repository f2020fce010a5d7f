#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// The shared logger of five moments of play. An event that the analytics service cannot take is
// dropped: it never reaches the game.
class AnalyticsManager : public engine::Behaviour {
 public:
  static inline engine::Ref<AnalyticsManager> Instant;

  void OnStart() override;

  /// `Level` is the mode code: 1 Search and Destroy, 2 Survival.
  void GameStart(int Level);
  void GameEnd(int Level);
  void BuyCar(int carNumber);
  void WatchVideoInGame();
  void WatchVideoInMenu();

 private:
  template <class... Parameter>
  static void Send(std::string_view event, Parameter... parameter);
};
