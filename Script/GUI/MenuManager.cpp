/*
 * Switches the play scene's panels and medal images and closes a finished game. GameOver shows the
 * results, then stores a beaten record and enters the leaderboard in one Prefs group; the notices
 * for both follow through delayed calls. Level, score and time come from GamePlay's static values,
 * while the stored game type decides which of them counts as the result. Scene references, the
 * replay desk and the ad and analytics managers may be missing, and the step that needs them is
 * then skipped.
 */
#include "Script/GUI/MenuManager.h"

#include "Script/Ad/AdManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/GUI/ReplayDesk.h"
#include "Script/Language/TextReader.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Manager/TimeText.h"
#include "Script/Records/Leaderboard.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using engine::Prefs;

namespace {
constexpr float kStarWidth = 128.0f;
constexpr float kNewRecordDelay = 2.5f;

void Enable(engine::Ref<engine::Image>& image, bool on) {
  if (image) image->setEnabled(on);
}

// The width follows the level: level 1 gives 0, level 4 gives 3 * 128 = 384 and level 7 gives 768.
// The height stays at 128.
void SetStars(engine::Ref<engine::Image>& strip, int level) {
  if (!strip) return;
  if (auto* rect = strip->gameObject().getComponent<engine::RectTransform>()) {
    rect->setSize({static_cast<float>(level - 1) * kStarWidth, kStarWidth});
  }
}

void SetActive(engine::Ref<engine::GameObject>& panel, bool on) {
  if (panel) panel->setActive(on);
}
}  // namespace

// Levels 1 to 7 only resize the star strip. From level 8 on, each case turns off just the medal of
// the level before, so the display relies on a call at each level in turn.
void MenuManager::MedalManager() {
  int level = GamePlay::Level;
  if (level >= 1 && level <= 7) {
    SetStars(StarImage, level);
    return;
  }
  Enable(StarImage, false);
  switch (level) {
    case 8: Enable(BronzeImage, true); break;
    case 9:
      Enable(BronzeImage, false);
      Enable(SilverImage, true);
      break;
    case 10:
      Enable(SilverImage, false);
      Enable(GoldImage, true);
      break;
    case 11:
      Enable(GoldImage, false);
      Enable(PlatinumImage, true);
      break;
    default: break;
  }
}

// Only turns images on, so the other medals must already be off when the panel appears. Unlike
// MedalManager, it handles a single final level: 9 shows silver alone, and 11 or more shows
// platinum.
void MenuManager::OverMedalManager() {
  int level = GamePlay::Level;
  if (level <= 0) return;
  if (level <= 7) {
    Enable(OverStarImage, true);
    SetStars(OverStarImage, level);
  } else if (level == 8) {
    Enable(OverBronzeImage, true);
  } else if (level == 9) {
    Enable(OverSilverImage, true);
  } else if (level == 10) {
    Enable(OverGoldImage, true);
  } else {
    Enable(OverPlatinumImage, true);
  }
}

// The record and the game's place on the leaderboard are committed together, so a kill never keeps
// one without the other.
void MenuManager::GameOver() {
  SetActive(PlayMenu, false);
  SetActive(GameOverMenu, true);
  ShowReplayButtons();
  int gameType = Prefs::GetInt(kKeyGameType);
  if (OverTimeRecord) OverTimeRecord->setEnabled(true);
  Prefs::Group([this, gameType] {
    // Type 1 is judged by time survived, any other type by score. Only a strictly greater result
    // replaces the record, so equalling it brings no notice.
    if (gameType == 1) {
      if (OverTimeRecord) OverTimeRecord->setText(MinutesSeconds(GamePlay::TimeRecord));
      if (GamePlay::TimeRecord > Prefs::GetFloat(kKeyTimeRecord)) {
        Prefs::SetFloat(kKeyTimeRecord, GamePlay::TimeRecord);
        invoke<&MenuManager::ShowNewRecord>(kNewRecordDelay);
      }
    } else {
      OverMedalManager();
      if (OverTimeRecord) OverTimeRecord->setText(std::to_string(GamePlay::Score));
      if (GamePlay::Score > Prefs::GetInt(kKeyGameScore)) {
        Prefs::SetInt(kKeyGameScore, GamePlay::Score);
        invoke<&MenuManager::ShowNewRecord>(kNewRecordDelay);
      }
    }
    EnterLeaderboard(gameType);
  });
}

// Every mode but Survival is kept with Search and Destroy, as its record is.
void MenuManager::EnterLeaderboard(int gameType) {
  Leaderboard::Entry game;
  game.score = GamePlay::Score;
  game.seconds = GamePlay::TimeRecord;
  engine::GameObject* controller = engine::Objects::FindWithTag(kTagGameController);
  GamePlay* play = controller ? controller->getComponent<GamePlay>() : nullptr;
  // Once the game has ended, the level kept by the controller is entered instead of the current
  // one. Without a controller the current level is used and the car is -1.
  game.level = play && GamePlay::GameEnd ? play->levelAtEnd : GamePlay::Level;
  game.car = play ? play->placedCar : -1;
  game.playedAt = engine::Time::wallClock();
  LeaderboardRank = Leaderboard::Enter(gameType == 1 ? 1 : 0, game);
  // The rank stays in a field because ShowNewPlace reads it only when the delay is over; 0 means
  // no place and no notice.
  if (LeaderboardRank > 0) invoke<&MenuManager::ShowNewPlace>(kNewRecordDelay);
}

void MenuManager::ShowNewRecord() {
  if (NewRecord) NewRecord->setEnabled(true);
}

void MenuManager::ShowNewPlace() {
  if (!NewPlace) return;
  NewPlace->gameObject().setActive(true);
  NewPlace->SetNumber(LeaderboardRank);
}

// A time scale of 0 holds scaled time still until Resume, Restart or MainMenu sets it back to 1.
void MenuManager::Pause() {
  SetActive(PauseMenu, true);
  engine::Time::setScale(0.0f);
}

void MenuManager::Resume() {
  SetActive(PauseMenu, false);
  engine::Time::setScale(1.0f);
}

void MenuManager::Restart() {
  // The game may be left from the pause panel, where the scale is 0, so it is restored before the
  // scene loads.
  engine::Time::setScale(1.0f);
  int gameType = Prefs::GetInt(kKeyGameType);
  if (gameType == 0) engine::Scenes::Load(kSceneSearchAndDestroy);
  if (gameType == 1) engine::Scenes::Load(kSceneSurvival);
}

void MenuManager::MainMenu() {
  engine::Time::setScale(1.0f);
  engine::Scenes::Load(kSceneMenu);
  if (AdManager::Instant) AdManager::Instant->ShowAd();
}

void MenuManager::Replay() {
  if (ReplayDesk* desk = ReplayDesk::Find()) desk->replayLastGame();
}

// The result of saving is not used here; the refresh asks the desk for the state again and shows
// it on the button.
void MenuManager::SaveReplay() {
  if (ReplayDesk* desk = ReplayDesk::Find()) desk->saveLastGame();
  ShowReplayButtons();
}

void MenuManager::ShowReplayButtons() {
  const ReplayDesk* desk = ReplayDesk::Find();
  const bool onTape = desk && desk->lastGameOnTape();
  // Without a desk or a tape the state is Unavailable, which also keeps a null desk from being
  // asked.
  const SaveState save = onTape ? desk->lastGameSaveState() : SaveState::Unavailable;
  SetActive(ReplayButton, onTape);
  if (SaveButton) {
    SaveButton->gameObject().setActive(save != SaveState::Unavailable);
    // After a failed save the button can still be pressed for another try; once saved, it stays
    // visible but inactive.
    SaveButton->setInteractable(save != SaveState::Saved);
  }
  SetActive(SaveLook, save == SaveState::Unsaved);
  SetActive(SavedLook, save == SaveState::Saved);
  SetActive(SaveFailedLook, save == SaveState::Failed);
}

void MenuManager::WatchVideo() {
  if (AdManager::Instant) AdManager::Instant->ShowRewardedAd();
  if (AnalyticsManager::Instant) AnalyticsManager::Instant->WatchVideoInGame();
}
