#pragma once
// The menu's leaderboard and achievements panels, built closed, opened by the menu's buttons.
namespace engine {
class GameObject;
}  // namespace engine
class MainMenu;

namespace content {

void AddLeaderboard(engine::GameObject& canvas, MainMenu& menu);
void AddAchievements(engine::GameObject& canvas, MainMenu& menu);

}  // namespace content
