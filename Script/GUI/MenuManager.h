#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine
class TextReader;

// The play scene's panels: play, pause and game over, the medal display, results and records.
//
// Beyond the fields of its description: a game that reaches game over enters the leaderboard with
// its record, and the place it takes shows on the game-over panel (`NewPlace`, "New #3"). The
// game-over panel also offers the game just ended as a replay (`ReplayButton`) and to keep it
// (`SaveButton`, whose caption shows one of the three looks of where keeping it stands), as the
// run's replay desk allows.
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
  engine::Ref<TextReader> NewPlace;

  /// The leaderboard place the game took at game over, 1 to 10; 0 before, or when it took none.
  int LeaderboardRank = 0;
  engine::Ref<engine::GameObject> ReplayButton;
  engine::Ref<engine::Button> SaveButton;
  engine::Ref<engine::GameObject> SaveLook;
  engine::Ref<engine::GameObject> SavedLook;
  engine::Ref<engine::GameObject> SaveFailedLook;

  void MedalManager();
  void GameOver();
  void OverMedalManager();
  void Pause();
  void Resume();
  void Restart();
  void MainMenu();
  void WatchVideo();
  void Replay();
  void SaveReplay();
  /// Shows the replay buttons as the game's tape and the desk allow.
  void ShowReplayButtons();

 private:
  void ShowNewRecord();
  void ShowNewPlace();
  void EnterLeaderboard(int gameType);
};
