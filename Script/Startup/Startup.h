#pragma once
#include "engine/core/Behaviour.h"

// The start-up scene's script: keeps the screen awake, writes the first-launch defaults, paces the
// frames and opens the menu after 3 s. The best score and time of a store from before the
// leaderboard become its first rows.
class Startup : public engine::Behaviour {
 public:
  void OnCreate() override;
  void OnStart() override;
  void StartGame();
};
