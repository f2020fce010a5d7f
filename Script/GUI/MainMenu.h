#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/platform/Application.h"

namespace engine {
class Animator;
class Image;
class Outline;
class Text;
}  // namespace engine
class Car;
class ReplaysPanel;
class TextReader;

// The menu scene: the garage carousel with buying and selecting, the mode selection, the settings
// with the sound switch and the languages, the rate link and the menu's rewarded video.
//
// Beyond the fields of its description: a purchase refused for want of coins flashes the price and
// says how many are missing (`CoinsMissing`); the sound switch shows its state in words and icon
// as well as in colour (`VoiceOnLook`, `VoiceOffLook`); the desktop's rate link opens the game's
// project page (`ProjectPageURL`). With the keys or a gamepad, the garage moves one car for each
// press of left or right while its carousel has the focus (`BrowseCars`), and the current language
// is where the focus starts in the settings. The leaderboard and achievements buttons open panels of
// their own (`LeaderboardMenu`, `AchievementMenu`) over the backdrop, the way the mode selection opens.
class MainMenu : public engine::Behaviour {
 public:
  // Garage, set in the scene.
  int CharacterLimit = 0;
  int CharacterSpace = 0;
  engine::Ref<engine::Transform> PlayersMenuRect;
  std::vector<engine::Ref<engine::Transform>> Players;
  engine::Ref<engine::Text> PlayersNamesText;
  std::vector<std::string> PlayersNames;
  std::vector<int> PlayersPrices;
  std::vector<engine::Ref<Car>> PlayersCarSetting;
  engine::Ref<engine::GameObject> PlayerSelected;
  engine::Ref<engine::Text> PlayersPrice;
  engine::Ref<engine::Text> PlayersSpeedText;
  engine::Ref<engine::Text> PlayersPowerText;
  engine::Ref<engine::GameObject> PlayersBuyBTN;
  engine::Ref<engine::Text> CoinNumberText;
  engine::Ref<engine::Text> MenuBestScore;
  engine::Ref<engine::Text> MenuBestRecord;
  engine::Ref<TextReader> CoinsMissing;
  // Navigation and settings, set in the scene.
  engine::Ref<engine::GameObject> MenuTransform;
  engine::Ref<engine::GameObject> ModeSelectMenu;
  engine::Ref<engine::GameObject> SettingMenu;
  engine::Ref<engine::GameObject> LeaderboardMenu;
  engine::Ref<engine::GameObject> AchievementMenu;
  engine::Ref<engine::Image> VoiceBTN;
  engine::Ref<engine::GameObject> VoiceOnLook;
  engine::Ref<engine::GameObject> VoiceOffLook;
  engine::Ref<engine::GameObject> GraphicsHighLook;
  engine::Ref<engine::GameObject> GraphicsLowLook;
  std::vector<engine::Ref<engine::Outline>> LanguageBtns;
  std::string RateURLAndroid;
  std::string RateURLIOS;
  std::string ProjectPageURL;
  engine::Ref<ReplaysPanel> Replays;  // opened from the settings

  // Garage state.
  bool BuyPlayerMenu = false;
  float PlayerMenuPos = 0.0f;
  float scrollViewVector = 0.0f;
  float PlayerControllerPos = 0.0f;
  int PlayerSelectNumber = 0;
  int PlayerSelectNumberOld = 0;
  // Navigation state.
  bool ModeSelectPage = false;
  bool SettingPage = false;
  bool RecordsPage = false;  // the leaderboard or the achievements are open
  engine::Ref<engine::Animator> TransformAnimator;
  engine::Ref<engine::Animator> ModeSelectAnimator;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void BuyPlayer();
  void SelectPlayer();
  /// Moves the carousel by `step` cars (-1 left, 1 right), stopping at the first and last car.
  void BrowseCars(int step);
  void GoTOModeSelect();
  void ModeSelectBack();
  void GoToGame(int type);
  void SettingOpen();
  void SettingClose();
  void VoiceBtn();
  void GraphicsBtn();
  void LanguageBtn(int type);
  void RateUs();
  /// The page the rate button opens on a platform; empty when the build has none for it, and the
  /// menu then shows no rate button.
  const std::string& RateURLOn(engine::RuntimePlatform platform) const;
  void Leaderboard();
  void Achievement();
  /// The back button of the leaderboard and of the achievements (also the back key).
  void RecordsClose();
  void WatchVideo();

 private:
  void CoinRefresh();
  void ShowPlayerIcon(int type);
  void RefreshPlayer();
  void RefreshMaterial();
  void ShowModeSelect();
  void HideModeSelect();
  void ShowSetting();
  void HideSetting();
  void OpenRecords(engine::GameObject* panel);
  void ShowRecords();
  void HideRecords();
  void LoadTheScene1();
  void LoadTheScene2();
  void ReadSwipe();
  void StepTo(int car);
  void MoveCarousel();
  void BackKey();
  void ApplySound(bool on);
  void ShowGraphics();
  int SelectedCar() const;
  int OwnedCars() const;
  void RefuseForCoins(int missing);
  void FadeRefusal();
  void EndRefusal();

  float priceFlashLeft = 0.0f;
  float refusalLeft = 0.0f;  // seconds the coin message stays
  engine::Vec4 priceColor{1.0f};
  engine::Ref<engine::GameObject> recordsPanel;  // the records panel opening, open or closing
};
