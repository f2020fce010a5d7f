#pragma once
// The builders of the four scenes and the pieces they share.
#include "content/Scenes.h"

namespace engine {
class World;
}  // namespace engine
class CameraInset;
class GamePlay;
class MenuManager;

namespace content {

struct CityLayout;

void BuildTitleScene(engine::World& world, const SceneSettings& settings);
/// The managers that every later scene reaches through their shared instances (the language, the
/// ads, the analytics), as the title scene makes them: for an engine that starts in a later scene,
/// such as a game played again from its tape.
void AddManagers(engine::World& world, const SceneSettings& settings);
void BuildMenuScene(engine::World& world, const SceneSettings& settings);
/// `gameType` 0 builds the Search and Destroy scene, 1 the Survival scene.
void BuildPlayScene(engine::World& world, int gameType);
/// The same on another layout (the benchmarks' city with more traffic).
void BuildPlayScene(engine::World& world, int gameType, const CityLayout& layout);

/// The play scene's screen: score, coins, health, sticks, banners, hints, the frame of the
/// helicopter's view (given to `helicopterView`), the enemy arrow and the pause and game-over
/// panels, wired into the controller's fields; returns the in-game menus.
MenuManager& BuildPlayHud(engine::World& world, GamePlay& controller, int gameType, CameraInset& helicopterView);

}  // namespace content
