#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The play scene's panels: play, pause and game over, the medal display, results and records.
class MenuManager : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> StarImage;
  engine::Ref<engine::Image> BronzeImage;
  engine::Ref<engine::Image> SilverImage;
  engine::Ref<engine::Image> GoldImage;
  engine::Ref<engine::Image> PlatinumImage;
  engine::Ref<engine::GameObject> PlayMenu;
  engine::Ref<engine::GameObject> GameOverMenu;
  engine::Ref<engine::Text> OverTimeRecord;
  engine::Ref<engine::Text> NewRecord;
  engine::Ref<engine::GameObject> PauseMenu;
  engine::Ref<engine::Image> OverStarImage;
  engine::Ref<engine::Image> OverBronzeImage;
  engine::Ref<engine::Image> OverSilverImage;
  engine::Ref<engine::Image> OverGoldImage;
  engine::Ref<engine::Image> OverPlatinumImage;

  void MedalManager();
  void GameOver();
  void OverMedalManager();
  void Pause();
  void Resume();
  void Restart();
  void MainMenu();
  void WatchVideo();

 private:
  void ShowNewRecord();
};
