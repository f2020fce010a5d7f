#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
class Image;
class Outline;
class Text;
}  // namespace engine
class Car;

// The menu scene: the garage carousel with buying and selecting, the mode selection, the settings
// with the sound switch and the languages, the rate link and the menu's rewarded video.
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
  // Navigation and settings, set in the scene.
  engine::Ref<engine::GameObject> MenuTransform;
  engine::Ref<engine::GameObject> ModeSelectMenu;
  engine::Ref<engine::GameObject> SettingMenu;
  engine::Ref<engine::Image> VoiceBTN;
  std::vector<engine::Ref<engine::Outline>> LanguageBtns;
  std::string RateURLAndroid;
  std::string RateURLIOS;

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
  engine::Ref<engine::Animator> TransformAnimator;
  engine::Ref<engine::Animator> ModeSelectAnimator;

  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;

  void BuyPlayer();
  void SelectPlayer();
  void GoTOModeSelect();
  void ModeSelectBack();
  void GoToGame(int type);
  void SettingOpen();
  void SettingClose();
  void VoiceBtn();
  void LanguageBtn(int type);
  void RateUs();
  void Leaderboard();
  void Achievement();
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
  void LoadTheScene1();
  void LoadTheScene2();
  void ReadSwipe();
  void MoveCarousel();
  void BackKey();
  void ApplySound(bool on);

  bool scrollByKeys = false;  // the last swipe input came from the "Horizontal" axis
};
