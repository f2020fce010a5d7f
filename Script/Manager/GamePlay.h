#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"

namespace engine {
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine
class CameraFollow;
class CameraFollowCop;
class EnemyWaypoints;
class Indicator;
class MenuManager;
class NpcController;

// The controller of one game: places the player's car, runs the score and time tick, sets the mode
// up, spawns police and enemies, shows the health and ends the game.
class GamePlay : public engine::Behaviour {
 public:
  // Set in the scene.
  std::vector<const engine::Template*> playerCars;
  std::vector<engine::Ref<engine::Transform>> playerSpawnPos;
  engine::Ref<MenuManager> menu;
  std::vector<const engine::Template*> PoliceCars;
  std::vector<const engine::Template*> EnemyCars;
  std::vector<const engine::Template*> EnemyCarsHard;
  engine::Ref<EnemyWaypoints> enemyWaypoints;
  engine::Ref<engine::GameObject> helicopter;
  engine::Ref<engine::Text> ScoreText;
  engine::Ref<engine::Text> CoinNumberText;
  engine::Ref<engine::Image> PlayerHealthBar;
  engine::Ref<engine::GameObject> StartText;
  std::shared_ptr<const engine::AudioClip> GameOverSnd;
  std::shared_ptr<const engine::AudioClip> LevelupSnd;
  engine::Ref<Indicator> indicator;
  engine::Ref<engine::GameObject> SearchAndDestroyText;
  engine::Ref<engine::GameObject> SurvivalText;
  engine::Ref<CameraFollow> carCam;
  engine::Ref<CameraFollowCop> copCam;
  engine::Ref<NpcController> npcCon;
  engine::Ref<engine::GameObject> ShootingTutorial;

  // Set while running.
  engine::Ref<engine::Transform> player;
  int lastGenerate = -1;
  int lastPos = 0;
  engine::Ref<engine::AudioSource> sAudio;
  engine::Ref<engine::GameObject> enemy;
  bool helicopterReady = false;
  int EnemyCarNumber = 0;
  // Police cars created in this game; with `PoliceNumber` it tells how many were wrecked.
  int policeCreated = 0;
  // The garage index of the car SetPlayer placed; -1 before.
  int placedCar = -1;
  // The level when the game ended; Survival's level still rises after.
  int levelAtEnd = 0;

  // The running game's state, shared by every script.
  static bool GameEnd;
  static int PoliceNumber;
  static int Level;
  static int Score;
  static float TimeRecord;

  void OnStart() override;

  void SetPlayer();
  void GameStart();
  engine::Routine ShowShootingTutorial();
  void LevelUp();
  void GameScore();
  void ModifyPlayerHealth(float health);
  void GameOver();
  void ShowOverMenu();
  void GenerateEnemy();
  void GeneratePolice();
  void ChangeEnemy();

 private:
  int ChoosePoliceSpawnPoint();
  const engine::Template* PoliceTemplateForLevel() const;
};
