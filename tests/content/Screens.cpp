/*
 * Runs the game on an engine inside the test process and brings it to any of a list of named
 * screens. The constructor boots the title scene; each recipe in the list then loads the menu or a
 * play scene, calls the game's own scripts or switches objects on directly, and runs enough frames
 * for animations to end. Time passes only through the frame helpers, which advance the input and
 * then the engine. A scene has to be loaded before its components are looked up, and those
 * references last only until the next load. Input and screen size are global, so they are reset at
 * both ends of an object's life.
 */
#include "tests/content/Screens.h"

#include "Script/Ad/AdManager.h"
#include "Script/GUI/MainMenu.h"
#include "Script/GUI/MenuManager.h"
#include "Script/GUI/ReplaysPanel.h"
#include "Script/Language/TextReader.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Records/Achievements.h"
#include "Script/Records/Leaderboard.h"
#include "Script/SceneIndex.h"
#include "content/ReplayView.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/platform/Input.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace test {

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// These are the values stored under the GameType pref, and openPlay() picks the scene by them.
constexpr int kSearchAndDestroy = 0;
constexpr int kSurvival = 1;

// The messages a game shows in its first seconds, all at once, so that none is left unchecked
// for having come and gone before a test looks.
void ShowGameMessages(GamePlay& game, int gameType) {
  // Only the current mode's own text is switched on, as the two modes never show theirs together.
  // A message the scene does not have is skipped.
  for (auto* message : {&game.StartText, &game.ShootingTutorial,
                        gameType == kSurvival ? &game.SurvivalText : &game.SearchAndDestroyText}) {
    if (*message) (*message)->setActive(true);
  }
}

// Works only while a play scene is loaded, since the menu is looked up in the current world.
MenuManager& InGameMenu(GameScreens& screens) { return *screens.engine().world().findComponent<MenuManager>(); }

// Ends a game at a chosen level. The level is written after openPlay() has run its 90 frames, so
// the set-up cannot overwrite it, and before GameOver(), so that the summary is made for it. The
// recipes below use 3, 7 and 11 to get the plain, the star and the medal version.
void GameOver(GameScreens& screens, int gameType, int level) {
  screens.openPlay(gameType);
  GamePlay::Level = level;
  MenuManager& menu = InGameMenu(screens);
  menu.GameOver();
  // The label is forced on so that it is checked whatever the stored record is.
  if (menu.NewRecord) menu.NewRecord->setEnabled(true);
  // 160 frames are about 2.7 s, just past the 2.5 s.
  screens.frames(160);  // the new place shows with the record, 2.5 s on
}

// Ten games in the leaderboard's first tab, the widest figures first, one of them new and one
// kept from an older store (no car, date or level), and a few in the second; some achievements
// unlocked, some on their way.
void FillRecords() {
  engine::Prefs::SetInt("GameScore", 1000);
  Leaderboard::SeedFromRecords();
  // Games 0 to 7 go to the first tab with scores from 995 down to 960, and 8 to 11 to the second
  // with times from 3591 s down to 3588 s. With the seeded 1000 and the 990 entered below, the
  // first tab has its ten. The dates lie 40 days apart, which varies the width of day and month.
  for (int i = 0; i < 12; ++i) {
    const Leaderboard::Entry game{.score = 995 - 5 * i,
                                  .seconds = 3599.0f - static_cast<float>(i),
                                  .level = 188 - i,
                                  .car = i % 6,
                                  .playedAt = 1767225600 + 86400 * 40 * i};
    Leaderboard::Enter(i < 8 ? 0 : 1, game);
  }
  // Clears the new mark from the games entered so far in this tab. It has to stand between the
  // loop and the next line, so that the 990 is the only one still new there.
  Leaderboard::MarkSeen(0);
  Leaderboard::Enter(0, {.score = 990, .seconds = 300.0f, .level = 199, .car = 5, .playedAt = 1767225600});
  Achievements& a = *Achievements::Instant;
  for (int i = 0; i < 12; ++i) a.PoliceCarDestroyed();
  // One coin short of the thousand, which keeps that achievement locked with its widest count.
  a.CoinsEarned(999);
  a.RewardedVideoWatched();
  a.EnemyCarDestroyed(3, 0);
}

MainMenu& Menu(GameScreens& screens) { return *screens.engine().world().findComponent<MainMenu>(); }

}  // namespace

// The list is built once and shared. Its functions capture nothing and work only on the
// GameScreens they are given, so a caller should pass a new one for each screen. "title" has
// nothing to do because the constructor already ends there.
const std::vector<GameScreens::Screen>& GameScreens::All() {
  static const std::vector<Screen> screens = {
      {"title", [](GameScreens&) {}},
      {"menu", [](GameScreens& s) { s.openMenu(); }},
      {"garage, a purchase refused",
       [](GameScreens& s) {
         s.openMenu();
         MainMenu& menu = *s.engine().world().findComponent<MainMenu>();
         // The carousel moves left by one CharacterSpace for each car, so with a spacing of 10 car
         // 1 sits at -10. The 60 frames let the menu take it as the selected car before
         // BuyPlayer() acts on it.
         menu.PlayerControllerPos = -static_cast<float>(menu.CharacterSpace);  // car 1, not owned
         s.frames(60);
         menu.BuyPlayer();
         s.frames(1);
       }},
      {"replays, none kept",
       [](GameScreens& s) {
         s.openMenu();
         s.engine().world().findComponent<ReplaysPanel>()->Open();
         s.frames(2);
       }},
      {"replays, a page of kept games",
       [](GameScreens& s) {
         s.openMenu();
         ReplaysPanel& replays = *s.engine().world().findComponent<ReplaysPanel>();
         replays.Open();
         // Filled as a full folder fills it, one file of it from another version.
         replays.Empty->setActive(false);
         // Both paging buttons are on together, as on a middle page, which is the most crowded
         // case.
         replays.Earlier->setActive(true);
         replays.Later->setActive(true);
         for (ReplaysPanel::Row& row : replays.Rows) {
           row.root->setActive(true);
           row.about->setText("2026-12-25 14:03   12:59   " + replays.CarNames.back());
           // The status text and the pair of mode and watch button take turns in a row. The
           // ordinary rows hide the status; row 3 below does the opposite, to show the message
           // about another version.
           row.status->gameObject().setActive(false);
         }
         ReplaysPanel::Row& other = replays.Rows[3];
         other.mode->gameObject().setActive(false);
         other.watch->setActive(false);
         other.status->gameObject().setActive(true);
         other.status->SetTextCode(replays.OtherVersionText);
         s.frames(2);
       }},
      {"mode selection",
       [](GameScreens& s) {
         s.openMenu();
         s.engine().world().findComponent<MainMenu>()->GoTOModeSelect();
         s.frames(40);
       }},
      {"settings",
       [](GameScreens& s) {
         s.openMenu();
         s.engine().world().findComponent<MainMenu>()->SettingOpen();
         s.frames(40);
       }},
      {"search and destroy", [](GameScreens& s) { s.openPlay(kSearchAndDestroy); }},
      {"survival", [](GameScreens& s) { s.openPlay(kSurvival); }},
      {"pause",
       [](GameScreens& s) {
         s.openPlay(kSurvival);
         InGameMenu(s).Pause();
       }},
      {"game over", [](GameScreens& s) { GameOver(s, kSurvival, 3); }},
      {"game over with stars", [](GameScreens& s) { GameOver(s, kSearchAndDestroy, 7); }},
      {"game over with a medal", [](GameScreens& s) { GameOver(s, kSearchAndDestroy, 11); }},
      {"leaderboard",
       [](GameScreens& s) {
         s.openMenu();
         // The store is filled before the panel opens, so the panel finds all the games and the
         // new one still unseen.
         FillRecords();
         Menu(s).Leaderboard();
         s.frames(40);
       }},
      {"leaderboard, the other tab",
       [](GameScreens& s) {
         s.openMenu();
         FillRecords();
         Menu(s).Leaderboard();
         s.frames(40);
         s.tap(*s.engine().world().findByName("SurvivalTab"));
       }},
      {"achievements",
       [](GameScreens& s) {
         s.openMenu();
         FillRecords();
         Menu(s).Achievement();
         s.frames(40);
       }},
      {"an achievement unlocked in play",
       [](GameScreens& s) {
         s.openPlay(kSearchAndDestroy);
         // Unlocks an achievement during play; one second later its notice has had time to appear.
         Achievements::Instant->HelicopterJoined();
         s.frames(60);
       }},
      {"game over with its replay, not kept",
       [](GameScreens& s) {
         GameOver(s, kSearchAndDestroy, 7);
         MenuManager& menu = InGameMenu(s);
         // Switched on directly, so the layout can be checked without a real replay. The save
         // button has two looks, and this screen and the next show one each.
         menu.ReplayButton->setActive(true);
         menu.SaveButton->gameObject().setActive(true);
         menu.SaveLook->setActive(true);
       }},
      {"game over with its replay, kept",
       [](GameScreens& s) {
         GameOver(s, kSurvival, 3);
         MenuManager& menu = InGameMenu(s);
         menu.ReplayButton->setActive(true);
         menu.SaveButton->gameObject().setActive(true);
         menu.SavedLook->setActive(true);
       }},
      {"replay bar",
       [](GameScreens& s) {
         s.openPlay(kSearchAndDestroy);
         // The actions are empty because only the layout of the bar matters here. The look of a
         // failed save is switched on below so that it is measured too.
         content::ReplayBar bar = content::BuildReplayBar(s.engine().world(), {.back = [] {},
                                                                               .playPause = [] {},
                                                                               .speed = [](int) {},
                                                                               .camera = [](int) {},
                                                                               .save = [] {},
                                                                               .close = [] {}});
         bar.saveFailedLook->setActive(true);
         s.frames(1);
       }},
      {"interstitial over the menu",
       [](GameScreens& s) {
         s.openMenu();
         s.showCard(false);
       }},
      {"rewarded video",
       [](GameScreens& s) {
         s.openMenu();
         s.showCard(true);
       }},
  };
  return screens;
}

GameScreens::GameScreens() {
  // Clears what an earlier test in the same process may have left behind, before the engine first
  // reads it.
  engine::Input::reset();
  engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  engine_.addSystem(std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{}));
  content::AddEngineSystems(engine_, true);
  // With a project page, so the menu shows its rate button too.
  content::RegisterScenes(engine_,
                          {.locationUrl = "http://127.0.0.1:9", .projectPageUrl = "https://siren-city.example/"});
  engine_.prefs().setInt("LanguageSet", 1);  // no location lookup
  engine_.loadSceneNow(kSceneStartup);
  frames(10);  // the ad service initialises and loads both placements
}

GameScreens::~GameScreens() {
  engine::Screen::setSize(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  engine::Input::reset();
}

// Each step opens a new input frame before the engine runs, so that a press or release counts as
// new for one frame only.
void GameScreens::frames(int count) {
  for (int i = 0; i < count; ++i) {
    engine::Input::beginFrame(kFrame);
    engine_.frame(kFrame);
  }
}

// The one frame lets the canvases lay themselves out for the new size; positions read before it
// would still be the old ones.
void GameScreens::resize(int width, int height) {
  engine::Screen::setSize(width, height);
  frames(1);
}

// Presses and releases at the element's centre in two separate frames, as a click needs both. The
// position is taken once, before the press, so the element should be laid out and at rest.
// Whatever the tap sets off, such as a panel sliding in, needs further frames from the caller.
void GameScreens::tap(const engine::GameObject& element) {
  const engine::Vec2 at = element.getComponent<engine::RectTransform>()->worldRect().center();
  engine::Input::beginFrame(kFrame);
  engine::Input::fingerDown(1, at);
  engine_.frame(kFrame);
  engine::Input::beginFrame(kFrame);
  engine::Input::fingerUp(1, at);
  engine_.frame(kFrame);
}

const std::vector<engine::Canvas*>& GameScreens::canvases() const { return engine::UiSystem::current()->canvases(); }

void GameScreens::openMenu() {
  engine_.loadSceneNow(kSceneMenu);
  frames(5);
}

// The stored mode and the loaded scene must agree, so both are derived from the same argument, the
// pref first. The 90 frames are 1.5 s. The messages are forced on only after them, so that the
// set-up does not decide which ones are seen.
void GameScreens::openPlay(int gameType) {
  engine_.prefs().setInt("GameType", gameType);
  engine_.loadSceneNow(gameType == kSurvival ? kSceneSurvival : kSceneSearchAndDestroy);
  frames(90);  // past the mode's set-up at 1 s
  ShowGameMessages(*engine_.world().findComponent<GamePlay>(), gameType);
}

// Shows the card through the ad service itself, with the AdManager passed along to receive the
// outcome, so it does not depend on when the game would choose to show an ad. The placements have
// to be loaded by then, which the constructor's ten frames see to.
void GameScreens::showCard(bool rewarded) {
  AdManager& ads = *AdManager::Instant;
  auto* service = engine_.system<engine::LocalAdService>();
  service->show(rewarded ? ads.RewardedPlacement() : ads.InterstitialPlacement(), ads);
  frames(2);
}

}  // namespace test
