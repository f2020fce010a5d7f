/*
 * Runs one game from placing the player's car to the game-over menu, driven by delayed and
 * repeating calls. OnStart clears the shared figures and starts the score tick, and GameStart, a
 * second later, schedules the spawns for the stored mode. GeneratePolice adds cars as far as Level
 * allows; GenerateEnemy places a target on a route, and ChangeEnemy raises Level and books the
 * next one. GameOver sets GameEnd, which stops the score tick and the police spawns.
 */
#include "Script/Manager/GamePlay.h"

#include <limits>

#include "Script/AI/EnemyCar.h"
#include "Script/AI/EnemyWaypoints.h"
#include "Script/AI/NpcController.h"
#include "Script/Analytics/AnalyticsManager.h"
#include "Script/Camera/CameraFollow.h"
#include "Script/Camera/CameraFollowCop.h"
#include "Script/GUI/Indicator.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Manager/TimeText.h"
#include "Script/Records/Achievements.h"
#include "Script/StoredKeys.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using engine::Prefs;
using engine::Random;

// Static, so these values outlive a scene and its GamePlay; without the reset in OnStart a new
// game would begin with the last one's figures.
bool GamePlay::GameEnd = false;
int GamePlay::PoliceNumber = 0;
int GamePlay::Level = 0;
int GamePlay::Score = 0;
float GamePlay::TimeRecord = 0.0f;

namespace {
constexpr int kSearchAndDestroy = 0;
constexpr int kSurvival = 1;
constexpr float kMinPoliceSpawnDistance = 35.0f;

void Show(engine::Ref<engine::GameObject>& object, bool visible) {
  if (object) object->setActive(visible);
}
}  // namespace

void GamePlay::OnStart() {
  SetPlayer();
  GameEnd = false;
  Score = 0;
  TimeRecord = 0.0f;
  PoliceNumber = 0;
  Level = 0;
  if (Achievements::Instant) Achievements::Instant->GameStarted();
  sAudio = gameObject().getComponent<engine::AudioSource>();
  invokeEvery<&GamePlay::GameScore>(1.0f, 1.0f);
  invoke<&GamePlay::GameStart>(1.0f);
}

// Hands the placed car's transform to the cameras and the NPC controller. Without a usable car it
// returns early with `player` unset, and GeneratePolice then does nothing.
void GamePlay::SetPlayer() {
  int spawn = Random::Range(0, static_cast<int>(playerSpawnPos.size()));
  int selected = Prefs::GetInt(kKeyPlayerSelect);
  // A stored selection that names no car of this scene places the first car instead.
  if (selected < 0 || selected >= static_cast<int>(playerCars.size())) selected = 0;
  if (playerCars.empty() || !playerCars[selected]) return;
  engine::Vec3 position(0.0f);
  engine::Quat rotation(1, 0, 0, 0);
  if (spawn < static_cast<int>(playerSpawnPos.size()) && playerSpawnPos[spawn]) {
    position = playerSpawnPos[spawn]->position();
    rotation = playerSpawnPos[spawn]->rotation();
  }
  player = &engine::Objects::Instantiate(*playerCars[selected], position, rotation).transform();
  placedCar = selected;
  if (carCam) carCam->SetCamera(*player);
  if (copCam) copCam->SetCamera(*player);
  if (npcCon) npcCon->_player = player;
}

void GamePlay::GameStart() {
  Show(StartText, true);
  // OnStart left Level at 0, for which PoliceRowFor allows no police; play begins at level 1.
  Level += 1;
  if (Prefs::GetInt(kKeyGameType) == kSearchAndDestroy) {
    Show(SurvivalText, false);
    Show(SearchAndDestroyText, true);
    invoke<&GamePlay::GenerateEnemy>(5.0f);
    invokeEvery<&GamePlay::GeneratePolice>(12.0f, 5.0f);
    if (AnalyticsManager::Instant) AnalyticsManager::Instant->GameStart(1);
  }
  if (Prefs::GetInt(kKeyGameType) == kSurvival) {
    Show(SurvivalText, true);
    Show(SearchAndDestroyText, false);
    invokeEvery<&GamePlay::GeneratePolice>(5.0f, 1.0f);
    // Survival climbs by time: from level 1 to 2 after ten seconds and to 3 after twenty.
    invokeEvery<&GamePlay::LevelUp>(10.0f, 10.0f);
    if (AnalyticsManager::Instant) AnalyticsManager::Instant->GameStart(2);
  }
  // Must come before the count is raised below, or the first game would already read 1 and skip
  // the tutorial.
  if (Prefs::GetInt(kKeyGameStart) <= 0) startRoutine(ShowShootingTutorial());
  Prefs::SetInt(kKeyGameStart, engine::SaturatingAdd(Prefs::GetInt(kKeyGameStart), 1));
}

engine::Routine GamePlay::ShowShootingTutorial() {
  co_await engine::WaitSeconds{3.0f};
  Show(ShootingTutorial, true);
  co_await engine::WaitSeconds{4.0f};
  Show(ShootingTutorial, false);
}

// The level keeps rising after the game is over, but a level reached then was not reached in play.
void GamePlay::LevelUp() {
  Level += 1;
  if (!GameEnd && Achievements::Instant) Achievements::Instant->LevelReached(Level, Prefs::GetInt(kKeyGameType));
}

// After GameEnd the tick returns at once, so TimeRecord and Score keep the values of the last tick
// before it. Score is worked out afresh from EnemyCarNumber, not added to: 3 cars give 15.
void GamePlay::GameScore() {
  if (GameEnd) return;
  if (CoinNumberText) CoinNumberText->setText(std::to_string(Prefs::GetInt(kKeyCoinNumber)));
  TimeRecord = static_cast<float>(engine::Time::sinceSceneLoad());
  std::string timeText = MinutesSeconds(TimeRecord);
  Score = EnemyCarNumber * 5;
  if (Achievements::Instant) Achievements::Instant->TimeSurvived(TimeRecord, Prefs::GetInt(kKeyGameType));
  if (!ScoreText) return;
  if (Prefs::GetInt(kKeyGameType) == kSearchAndDestroy) ScoreText->setText(std::to_string(Score));
  if (Prefs::GetInt(kKeyGameType) == kSurvival) ScoreText->setText(timeText);
}

void GamePlay::ModifyPlayerHealth(float health) {
  if (PlayerHealthBar) PlayerHealthBar->fillAmount = health;
  if (Achievements::Instant) Achievements::Instant->HealthChanged(health);
}

void GamePlay::GameOver() {
  GameEnd = true;
  levelAtEnd = Level;
  invoke<&GamePlay::ShowOverMenu>(2.0f);
  if (!AnalyticsManager::Instant) return;
  if (Prefs::GetInt(kKeyGameType) == kSearchAndDestroy) AnalyticsManager::Instant->GameEnd(1);
  if (Prefs::GetInt(kKeyGameType) == kSurvival) AnalyticsManager::Instant->GameEnd(2);
}

void GamePlay::ShowOverMenu() {
  if (sAudio && GameOverSnd) sAudio->playOneShot(GameOverSnd, 1.0f);
  if (menu) menu->GameOver();
}

// ---- Police and enemies ------------------------------------------------------------------------

namespace {
// One level's police rule. Level 5 has {2, 3}: a car is added while PoliceNumber is at most 2, so
// spawning stops at three, and entry 1 comes up in one draw of three.
struct PoliceRow {
  int createWhileAtMost;
  int kindDraw;  // 0: always entry 0; n > 0: entry 1 when a draw from [0, n) is 0; -1: entry from [0, 2)
};

// -1 in createWhileAtMost: never.
PoliceRow PoliceRowFor(int level) {
  if (level <= 0) return {-1, 0};
  static constexpr PoliceRow kRows[] = {{0, 0}, {1, 0}, {1, 0}, {1, 4}, {2, 3}, {3, 3}, {4, 3}, {5, -1}, {6, -1}};
  if (level <= 9) return kRows[level - 1];
  return {9, -1};
}
}  // namespace

// Picks the child nearest the player among those more than 35 units away, leaving out the last one
// picked so that two picks in a row differ. With children at 20, 40 and 50 units and lastPos 1, it
// returns 2. It reads `player` unchecked, so the caller must test it first.
int GamePlay::ChoosePoliceSpawnPoint() {
  int chosen = -1;
  float best = std::numeric_limits<float>::infinity();
  engine::Vec3 playerPos = player->position();
  engine::Transform& points = transform();
  for (int i = 0; i < static_cast<int>(points.childCount()); ++i) {
    float d = engine::Distance(points.child(static_cast<size_t>(i)).position(), playerPos);
    if (d < best && d > kMinPoliceSpawnDistance && i != lastPos) {
      chosen = i;
      lastGenerate = i;
      best = d;
    }
  }
  // When no child qualified, lastGenerate still holds the earlier pick, so that point stays
  // excluded although the result is -1.
  lastPos = lastGenerate;
  return chosen;
}

const engine::Template* GamePlay::PoliceTemplateForLevel() const {
  int kindDraw = PoliceRowFor(Level).kindDraw;
  size_t entry = 0;
  if (kindDraw > 0) entry = Random::Range(0, kindDraw) == 0 ? 1 : 0;
  if (kindDraw < 0) entry = static_cast<size_t>(Random::Range(0, 2));
  // Too few templates in the scene: no police car rather than a read past the list.
  return entry < PoliceCars.size() ? PoliceCars[entry] : nullptr;
}

void GamePlay::GeneratePolice() {
  if (GameEnd || !player) return;
  int point = ChoosePoliceSpawnPoint();
  if (PoliceNumber <= PoliceRowFor(Level).createWhileAtMost) {
    if (point < 0) return;
    if (const engine::Template* tpl = PoliceTemplateForLevel()) {
      engine::Transform& at = transform().child(static_cast<size_t>(point));
      engine::Objects::Instantiate(*tpl, at.position(), at.rotation());
      PoliceNumber += 1;
      policeCreated += 1;
    }
  }
  // The flag makes this happen once, though Level can stay at 3 for several calls.
  if (Level == 3 && !helicopterReady) {
    if (helicopter) helicopter->setActive(true);
    helicopterReady = true;
    if (helicopter && Achievements::Instant) Achievements::Instant->HelicopterJoined();
  }
}

void GamePlay::GenerateEnemy() {
  int r = Random::Range(0, 3);
  if (!enemyWaypoints) return;
  const auto& route = enemyWaypoints->RouteOf(r);
  int s = Random::Range(0, static_cast<int>(route.size()));
  const engine::Template* tpl = nullptr;
  // The first ten targets come from EnemyCars in order, EnemyCarNumber 0 taking entry 0 and 9
  // taking entry 9; from 10 on the hard list is drawn at random.
  if (EnemyCarNumber < 10) {
    if (EnemyCarNumber < static_cast<int>(EnemyCars.size())) tpl = EnemyCars[static_cast<size_t>(EnemyCarNumber)];
  } else {
    int h = Random::Range(0, static_cast<int>(EnemyCarsHard.size()));
    if (h < static_cast<int>(EnemyCarsHard.size())) tpl = EnemyCarsHard[static_cast<size_t>(h)];
  }
  // An empty route or a missing template spawns nothing instead of reading past a list.
  if (!tpl || route.empty() || !route[static_cast<size_t>(s)]) return;
  engine::Transform& at = *route[static_cast<size_t>(s)];
  enemy = &engine::Objects::Instantiate(*tpl, at.position(), at.rotation());
  if (auto* car = enemy->getComponent<EnemyCar>()) {
    // The car must get the same route and index its position came from, or it would start out of
    // step with its waypoints.
    car->waypoint = enemyWaypoints;
    car->WaypointType = r;
    car->WaypointNumber = s;
    car->gamePlay = this;
  }
  if (indicator) {
    indicator->target = &enemy->transform();
    indicator->active = true;
  }
}

// Switches the indicator off until GenerateEnemy, four seconds later, points it at the new car.
void GamePlay::ChangeEnemy() {
  if (indicator) indicator->active = false;
  invoke<&GamePlay::GenerateEnemy>(4.0f);
  Level += 1;
  if (Achievements::Instant) {
    const int mode = Prefs::GetInt(kKeyGameType);
    // Captures small enough for the call to be kept without the heap: this runs in steady play.
    Prefs::Group([this, mode] {
      Achievements::Instant->EnemyCarDestroyed(EnemyCarNumber, mode);
      Achievements::Instant->LevelReached(Level, mode);
    });
  }
  if (menu) menu->MedalManager();
  if (sAudio && LevelupSnd) sAudio->playOneShot(LevelupSnd, 1.0f);
}
