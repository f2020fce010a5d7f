#include "Script/GUI/MainMenu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Script/Ad/AdManager.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/GUI/ReplaysPanel.h"
#include "Script/Language/TextReader.h"
#include "Script/Manager/GraphicsQuality.h"
#include "Script/Manager/TimeText.h"
#include "Script/Player/Car.h"
#include "Script/Records/Achievements.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "Script/Tags.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Text.h"

using engine::Input;
using engine::Prefs;

namespace {
constexpr float kModelScale = 20.0f;
constexpr float kViewedScale = 38.0f;
constexpr float kPixelsPerUnit = -25.0f;
constexpr float kTouchGlideLimit = 2.0f;
constexpr float kTouchDecay = 6.0f;
constexpr float kPriceFlashSeconds = 0.9f;
constexpr float kPriceBlinkSeconds = 0.15f;
constexpr float kRefusalSeconds = 2.5f;
constexpr engine::Vec4 kPriceAlarm{1.0f, 0.25f, 0.25f, 1.0f};
constexpr engine::Vec4 kOwned{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Vec4 kNotOwned{0.2f, 0.2f, 0.2f, 1.0f};
constexpr engine::Vec4 kSoundOn{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Vec4 kSoundOff{1.0f, 1.0f, 1.0f, 0.5f};

// Decimal text without a fixed number of decimals: 260, 50, 12.5.
std::string Figure(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

void SetText(engine::Ref<engine::Text>& label, const std::string& text) {
  if (label) label->setText(text);
}

void SetActive(engine::Ref<engine::GameObject>& object, bool on) {
  if (object) object->setActive(on);
}

void Play(engine::Ref<engine::Animator>& animator, const char* state) {
  if (animator) animator->play(state);
}

// Halves go to the even neighbour: 1.5 and 2.5 both give 2.
int RoundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }
}  // namespace

// ---- Start-up ----------------------------------------------------------------------------------

void MainMenu::OnCreate() {
  engine::AudioListener::setVolume(Prefs::GetFloat(kKeyGameVolume));
  ApplySound(Prefs::GetFloat(kKeyGameVolume) == 1.0f);
  ShowGraphics();
}

void MainMenu::OnStart() {
  BuyPlayerMenu = true;
  if (MenuTransform) TransformAnimator = MenuTransform->getComponent<engine::Animator>();
  if (ModeSelectMenu) ModeSelectAnimator = ModeSelectMenu->getComponent<engine::Animator>();
  int selected = SelectedCar();
  PlayerControllerPos = -static_cast<float>(selected * CharacterSpace);
  ShowPlayerIcon(selected);
  RefreshMaterial();
  invokeEvery<&MainMenu::CoinRefresh>(0.5f, 1.0f);
  SetText(MenuBestScore, std::to_string(Prefs::GetInt(kKeyGameScore)));
  SetText(MenuBestRecord, MinutesSeconds(Prefs::GetFloat(kKeyTimeRecord)));
  LanguageBtn(Prefs::GetInt(kKeyLanguage));
}

// A stored selection outside the garage counts as the first car, as in the play scenes.
int MainMenu::SelectedCar() const {
  int selected = Prefs::GetInt(kKeyPlayerSelect);
  return selected < 0 || selected >= CharacterLimit ? 0 : selected;
}

// ---- Carousel ----------------------------------------------------------------------------------

void MainMenu::OnFrame() {
  if (BuyPlayerMenu) {
    ReadSwipe();
    MoveCarousel();
  }
  BackKey();
  FadeRefusal();
}

// A finger or the mouse (which acts as a finger) swipes with the phone's rules. The keys and the
// gamepad step from car to car instead (BrowseCars), so no car is ever skipped.
void MainMenu::ReadSwipe() {
  float dt = engine::Time::delta();
  if (Input::touchCount() > 0) {
    engine::Touch touch = Input::touch(0);
    // A moving touch with no time since its last change has no speed to give.
    if (touch.phase == engine::TouchPhase::Moved && touch.deltaTime > 0.0f) {
      PlayerMenuPos = (dt / touch.deltaTime) * touch.deltaPosition.x / kPixelsPerUnit;
    }
    return;
  }
  PlayerMenuPos += (0.0f - PlayerMenuPos) * engine::Clamp01(kTouchDecay * dt);
}

// Each press of left or right on the focused carousel, and each repeat of one held, is one car.
void MainMenu::BrowseCars(int step) { StepTo(PlayerSelectNumber + step); }

// The carousel's target moves to the car, clamped to the garage; the root glides there.
void MainMenu::StepTo(int car) {
  if (CharacterLimit <= 0) return;
  car = std::clamp(car, 0, CharacterLimit - 1);
  PlayerMenuPos = 0.0f;
  PlayerControllerPos = -static_cast<float>(car * CharacterSpace);
}

void MainMenu::MoveCarousel() {
  // A garage without cars shows none rather than dividing by zero.
  if (CharacterLimit <= 0 || CharacterSpace == 0) return;
  scrollViewVector = PlayerControllerPos / static_cast<float>(CharacterSpace);
  PlayerSelectNumber = RoundHalfEven(std::abs(scrollViewVector)) % CharacterLimit;
  if (PlayerSelectNumber != PlayerSelectNumberOld) {
    PlayerSelectNumberOld = PlayerSelectNumber;
    EndRefusal();  // the count was for the car that went
    ShowPlayerIcon(PlayerSelectNumber);
  }
  bool gliding = PlayerMenuPos < -kTouchGlideLimit || PlayerMenuPos > kTouchGlideLimit || Input::touchCount() > 0;
  if (gliding) {
    PlayerControllerPos -= PlayerMenuPos;
  } else {
    PlayerControllerPos = -static_cast<float>(PlayerSelectNumber * CharacterSpace);
  }
  PlayerControllerPos =
      engine::Clamp(PlayerControllerPos, static_cast<float>((1 - CharacterLimit) * CharacterSpace), 0.0f);
  if (!PlayersMenuRect) return;
  float x = PlayersMenuRect->position().x;
  x += (PlayerControllerPos - x) * engine::Clamp01(10.0f * engine::Time::delta());
  PlayersMenuRect->setPosition({x, 0.0f, 0.0f});
}

// The kept replays' panel, open over the settings, answers the back key itself.
void MainMenu::BackKey() {
  if (!Input::escapePressed() || (Replays && Replays->IsOpen())) return;
  if (ModeSelectPage) ModeSelectBack();
  if (SettingPage) SettingClose();
  if (RecordsPage) RecordsClose();
}

// ---- Garage panel ------------------------------------------------------------------------------

void MainMenu::ShowPlayerIcon(int type) {
  for (auto& model : Players) {
    if (model) model->setLocalScale(engine::Vec3(kModelScale));
  }
  if (type >= 0 && type < static_cast<int>(Players.size()) && Players[static_cast<size_t>(type)]) {
    Players[static_cast<size_t>(type)]->setLocalScale(engine::Vec3(kViewedScale));
  }
  RefreshPlayer();
}

void MainMenu::RefreshPlayer() {
  size_t n = static_cast<size_t>(PlayerSelectNumber);
  if (n < PlayersNames.size()) SetText(PlayersNamesText, PlayersNames[n]);
  if (n < PlayersCarSetting.size() && PlayersCarSetting[n]) {
    SetText(PlayersSpeedText, Figure(PlayersCarSetting[n]->CarSpeed() + 60.0f));
    SetText(PlayersPowerText, Figure(PlayersCarSetting[n]->CarPower() * 0.5f));
  }
  SetActive(PlayerSelected, false);
  if (n < PlayersPrices.size()) SetText(PlayersPrice, std::to_string(PlayersPrices[n]));
  bool owned = n == 0 || Prefs::GetInt(CarKey(PlayerSelectNumber)) >= 1;
  SetActive(PlayersBuyBTN, !owned);
  if (PlayersPrice) PlayersPrice->setEnabled(!owned);
  if (owned) SetActive(PlayerSelected, Prefs::GetInt(kKeyPlayerSelect) != PlayerSelectNumber);
}

void MainMenu::RefreshMaterial() {
  for (size_t i = 1; i < Players.size(); ++i) {
    if (!Players[i]) continue;
    engine::Vec4 tint = Prefs::GetInt(CarKey(static_cast<int>(i))) >= 1 ? kOwned : kNotOwned;
    for (size_t part = 0; part < 2 && part < Players[i]->childCount(); ++part) {
      if (auto* r = Players[i]->child(part).gameObject().getComponent<engine::MeshRenderer>())
        r->material().setColor(tint);
    }
  }
}

// The first car, and every car bought since.
int MainMenu::OwnedCars() const {
  int owned = 1;
  for (int car = 1; car < CharacterLimit; ++car) owned += Prefs::GetInt(CarKey(car)) >= 1 ? 1 : 0;
  return owned;
}

void MainMenu::CoinRefresh() { SetText(CoinNumberText, std::to_string(Prefs::GetInt(kKeyCoinNumber))); }

void MainMenu::BuyPlayer() {
  int n = PlayerSelectNumber;
  if (n < 0 || n >= static_cast<int>(PlayersPrices.size())) return;
  int price = PlayersPrices[static_cast<size_t>(n)];
  int coins = Prefs::GetInt(kKeyCoinNumber);
  if (coins < price) {
    RefuseForCoins(price - coins);
    return;
  }
  const bool ownedBefore = n == 0 || Prefs::GetInt(CarKey(n)) >= 1;
  const int owned = OwnedCars() + (ownedBefore ? 0 : 1);  // with the one bought now
  // Coins, ownership and selection (what SelectPlayer writes), and the achievements the car brings,
  // are committed together, so a crash cannot take the coins without the car or give the car for
  // free.
  Prefs::Group([&] {
    Prefs::SetInt(kKeyCoinNumber, Prefs::GetInt(kKeyCoinNumber) - price);
    Prefs::SetInt(CarKey(n), 1);
    Prefs::SetInt(kKeyPlayerSelect, n);
    if (Achievements::Instant) Achievements::Instant->CarsOwned(owned);
  });
  RefreshPlayer();
  RefreshMaterial();
  if (AnalyticsManager::Instant) AnalyticsManager::Instant->BuyCar(n);
}

// Nothing is stored or changed; the price flashes and a message says how many coins are missing.
void MainMenu::RefuseForCoins(int missing) {
  if (PlayersPrice && priceFlashLeft <= 0.0f) priceColor = PlayersPrice->color;
  priceFlashLeft = kPriceFlashSeconds;
  refusalLeft = kRefusalSeconds;
  if (!CoinsMissing) return;
  CoinsMissing->gameObject().setActive(true);
  CoinsMissing->SetNumber(missing);
}

void MainMenu::FadeRefusal() {
  float dt = engine::Time::delta();
  if (priceFlashLeft > 0.0f) {
    priceFlashLeft -= dt;
    bool alarm = priceFlashLeft > 0.0f && static_cast<int>(priceFlashLeft / kPriceBlinkSeconds) % 2 == 0;
    if (PlayersPrice) PlayersPrice->color = alarm ? kPriceAlarm : priceColor;
  }
  if (refusalLeft <= 0.0f) return;
  refusalLeft -= dt;
  if (refusalLeft <= 0.0f) EndRefusal();
}

void MainMenu::EndRefusal() {
  if (priceFlashLeft > 0.0f && PlayersPrice) PlayersPrice->color = priceColor;
  priceFlashLeft = refusalLeft = 0.0f;
  if (CoinsMissing) CoinsMissing->gameObject().setActive(false);
}

void MainMenu::SelectPlayer() {
  Prefs::SetInt(kKeyPlayerSelect, PlayerSelectNumber);
  RefreshPlayer();
}

// ---- Navigation --------------------------------------------------------------------------------

// A car on the pedestal that is not the selected one is not the car that will be played, so the
// carousel glides back to the selected car while the panel opens.
void MainMenu::GoTOModeSelect() {
  if (ModeSelectPage) return;
  StepTo(SelectedCar());
  SetActive(MenuTransform, true);
  Play(TransformAnimator, "Open");
  invoke<&MainMenu::ShowModeSelect>(0.4f);
}

void MainMenu::ShowModeSelect() {
  ModeSelectPage = true;
  SetActive(ModeSelectMenu, true);
}

void MainMenu::ModeSelectBack() {
  Play(TransformAnimator, "Close");
  Play(ModeSelectAnimator, "Back");
  invoke<&MainMenu::HideModeSelect>(0.5f);
}

void MainMenu::HideModeSelect() {
  ModeSelectPage = false;
  SetActive(ModeSelectMenu, false);
  SetActive(MenuTransform, false);
}

void MainMenu::GoToGame(int type) {
  Prefs::SetInt(kKeyGameType, type);
  Play(ModeSelectAnimator, "Out");
  if (type == 0) invoke<&MainMenu::LoadTheScene1>(0.6f);
  if (type == 1) invoke<&MainMenu::LoadTheScene2>(0.6f);
}

void MainMenu::LoadTheScene1() { engine::Scenes::Load(kSceneSearchAndDestroy); }
void MainMenu::LoadTheScene2() { engine::Scenes::Load(kSceneSurvival); }

void MainMenu::SettingOpen() {
  if (SettingPage) return;
  SetActive(MenuTransform, true);
  Play(TransformAnimator, "Open");
  invoke<&MainMenu::ShowSetting>(0.4f);
}

void MainMenu::ShowSetting() {
  SettingPage = true;
  SetActive(SettingMenu, true);
}

void MainMenu::SettingClose() {
  SetActive(SettingMenu, false);
  Play(TransformAnimator, "Close");
  invoke<&MainMenu::HideSetting>(0.5f);
}

// The faded-out backdrop still takes every touch, so it goes as after the mode selection; left
// active it would cover the menu's buttons for good.
void MainMenu::HideSetting() {
  SettingPage = false;
  SetActive(MenuTransform, false);
}

// ---- Settings ----------------------------------------------------------------------------------

void MainMenu::ApplySound(bool on) {
  engine::AudioListener::setVolume(on ? 1.0f : 0.0f);
  if (VoiceBTN) VoiceBTN->color = on ? kSoundOn : kSoundOff;
  SetActive(VoiceOnLook, on);
  SetActive(VoiceOffLook, !on);
}

void MainMenu::VoiceBtn() {
  bool wasOn = Prefs::GetFloat(kKeyGameVolume) == 1.0f;
  Prefs::SetFloat(kKeyGameVolume, wasOn ? 0.0f : 1.0f);
  ApplySound(!wasOn);
}

void MainMenu::ShowGraphics() {
  const bool low = GraphicsQuality::Chosen() == GraphicsQuality::kLow;
  SetActive(GraphicsHighLook, !low);
  SetActive(GraphicsLowLook, low);
}

void MainMenu::GraphicsBtn() {
  const bool low = GraphicsQuality::Chosen() == GraphicsQuality::kLow;
  GraphicsQuality::Choose(low ? GraphicsQuality::kHigh : GraphicsQuality::kLow);
  ShowGraphics();
}

void MainMenu::LanguageBtn(int type) {
  Prefs::SetInt(kKeyLanguage, type);
  // An index outside the twelve languages marks no button. The marked one is where the keyboard
  // focus starts when the settings open.
  for (size_t i = 0; i < LanguageBtns.size(); ++i) {
    if (!LanguageBtns[i]) continue;
    const bool current = static_cast<int>(i) == type;
    LanguageBtns[i]->setEnabled(current);
    if (auto* button = LanguageBtns[i]->gameObject().getComponent<engine::Button>()) button->focusFirst = current;
  }
  std::vector<engine::GameObject*> labels;
  engine::Objects::FindAllWithTag(kTagTexts, labels);
  for (engine::GameObject* label : labels) {
    if (auto* reader = label->getComponent<TextReader>()) reader->SetLanguage();
  }
}

const std::string& MainMenu::RateURLOn(engine::RuntimePlatform platform) const {
  switch (platform) {
    case engine::RuntimePlatform::Android: return RateURLAndroid;
    case engine::RuntimePlatform::IPhone: return RateURLIOS;
    case engine::RuntimePlatform::Desktop: break;
  }
  return ProjectPageURL;
}

void MainMenu::RateUs() {
  const std::string& url = RateURLOn(engine::Application::platform());
  if (!url.empty()) engine::Application::openUrl(url);
}

void MainMenu::Leaderboard() { OpenRecords(LeaderboardMenu.get()); }
void MainMenu::Achievement() { OpenRecords(AchievementMenu.get()); }

// As the mode selection does: the backdrop fades in, the panel shows 0.4 s later; closing, both
// fade away together and go 0.5 s later.
void MainMenu::OpenRecords(engine::GameObject* panel) {
  if (RecordsPage || recordsPanel || !panel) return;
  recordsPanel = panel;
  SetActive(MenuTransform, true);
  Play(TransformAnimator, "Open");
  invoke<&MainMenu::ShowRecords>(0.4f);
}

void MainMenu::ShowRecords() {
  RecordsPage = true;
  SetActive(recordsPanel, true);
}

void MainMenu::RecordsClose() {
  if (!RecordsPage) return;
  RecordsPage = false;
  Play(TransformAnimator, "Close");
  if (recordsPanel) {
    if (auto* animator = recordsPanel->getComponent<engine::Animator>()) animator->play("Back");
  }
  invoke<&MainMenu::HideRecords>(0.5f);
}

void MainMenu::HideRecords() {
  SetActive(recordsPanel, false);
  SetActive(MenuTransform, false);
  recordsPanel = nullptr;
}

void MainMenu::WatchVideo() {
  if (AdManager::Instant) AdManager::Instant->ShowRewardedAd();
  if (AnalyticsManager::Instant) AnalyticsManager::Instant->WatchVideoInMenu();
}
