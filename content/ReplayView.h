#pragma once
// What a replay is watched with: the bar that controls it, over the game it came from, and the
// camera in the replayed game that shows it from the view the player picks.
#include <functional>

#include "engine/core/Ref.h"

namespace engine {
class Canvas;
class GameObject;
class Image;
class Outline;
class Text;
class World;
}  // namespace engine
class ReplayCamera;

namespace content {

/// What the bar's buttons do.
struct ReplayBarActions {
  std::function<void()> back;  // five seconds back
  std::function<void()> playPause;
  std::function<void(int)> speed;   // 0: half, 1: normal, 2: double
  std::function<void(int)> camera;  // 0: follow, 1: above, 2: chase
  std::function<void()> save;
  std::function<void()> close;
};

/// The bar's parts that show the replay's state.
struct ReplayBar {
  engine::Ref<engine::GameObject> root;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::Image> pauseIcon;  // shown while playing
  engine::Ref<engine::Image> playIcon;   // shown while paused
  engine::Ref<engine::Outline> speeds[3];
  engine::Ref<engine::Outline> cameras[3];
  engine::Ref<engine::GameObject> saveButton;
  engine::Ref<engine::GameObject> saveLook;
  engine::Ref<engine::GameObject> savedLook;
  engine::Ref<engine::GameObject> saveFailedLook;
  engine::Ref<engine::Text> clock;      // the game's time at the frame shown
  engine::Ref<engine::Image> progress;  // how much of the tape has been played
};

/// Builds the bar, a canvas of its own at the foot of the screen between the sticks.
ReplayBar BuildReplayBar(engine::World& world, const ReplayBarActions& actions);

/// Adds the replay's camera to the world of a replayed game; it shows the game's own follow camera
/// until told otherwise.
ReplayCamera& AddReplayCamera(engine::World& world);

}  // namespace content
