#pragma once
// The builders of the four scenes and the pieces they share.
#include "content/Scenes.h"

namespace engine {
class World;
}  // namespace engine
class GamePlay;
class MenuManager;

namespace content {

void BuildTitleScene(engine::World& world, const SceneSettings& settings);
void BuildMenuScene(engine::World& world, const SceneSettings& settings);
/// `gameType` 0 builds the Search and Destroy scene, 1 the Survival scene.
void BuildPlayScene(engine::World& world, int gameType);

/// The play scene's screen: score, coins, health, sticks, banners, hints, the enemy arrow and the
/// pause and game-over panels, wired into the controller's fields; returns the in-game menus.
MenuManager& BuildPlayHud(engine::World& world, GamePlay& controller, int gameType);

}  // namespace content
