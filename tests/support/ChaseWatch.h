#pragma once
// Watches a running play scene after every physics step for the two faults a chase must never show:
// one car's body riding on or sunk into another's, and the player's car outside the city's play
// area. Both are told by geometry alone (the cars' hull boxes and the player's position), so the
// watch judges what a player would see, whatever the physics did to get there.
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

class GamePlay;
namespace engine {
class GameObject;
}

namespace test {

/// What the watch saw in one play scene, until its game ended.
struct ChaseFaults {
  int mounts = 0;             ///< a car stayed on or inside another for longer than ChaseWatch::kLongestMount
  int outOfArea = 0;          ///< the player's car left the play area (each stay outside counts once)
  float longestMount = 0.0f;  ///< seconds, the longest stay of one car on or inside another
  float secondsWatched = 0.0f;
  std::vector<std::string> notes;  ///< when, where and which cars, for each fault
};

class ChaseWatch : public engine::System {
 public:
  /// A car may touch down on another for a moment (a knock, a bounce); longer is riding on it.
  static constexpr float kLongestMount = 0.5f;

  explicit ChaseWatch(content::Box playArea) : playArea_(playArea) {}
  /// After the physics world's step, so it sees the poses the step produced.
  void physicsStep(float dt) override;
  void sceneUnloaded() override;
  int order() const override { return -50; }

  const ChaseFaults& faults() const { return faults_; }

 private:
  // A car's hull box as the watch measures it: its footprint on the ground and its height span.
  struct Hull {
    const engine::GameObject* car = nullptr;
    engine::Vec2 centre{0.0f}, across{1.0f, 0.0f}, along{0.0f, 1.0f};
    float halfWidth = 0.0f, halfLength = 0.0f;
    float bottom = 0.0f, top = 0.0f;
  };
  struct Stay {
    const engine::GameObject* upper = nullptr;
    const engine::GameObject* lower = nullptr;
    float since = 0.0f;
    bool counted = false;
  };

  static bool measure(const engine::GameObject& car, Hull& hull);
  bool rammerAndPlayer(const Hull& a, const Hull& b) const;
  void gatherCars();
  void watchMounts(float dt);
  void judge(const Hull& a, const Hull& b, float dt);
  void watchPlayer();

  content::Box playArea_;
  engine::Ref<GamePlay> game_;
  const engine::GameObject* player_ = nullptr;
  std::vector<engine::Ref<engine::GameObject>> cars_;  // every car seen in this scene, wrecks included
  std::vector<Hull> hulls_;
  std::vector<Stay> stays_, nextStays_;
  bool routesGathered_ = false;
  int steps_ = 0;
  bool playerOutside_ = false;
  float time_ = 0.0f;
  ChaseFaults faults_;
};

}  // namespace test
