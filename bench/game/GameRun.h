#pragma once
// A headless game as the binary plays it with --bot, for the benchmarks: the same layers in the
// same order, with the player's car kept whole (and out of the water) so a game reaches the high levels.
#include <filesystem>
#include <memory>

#include "content/city/CityLayout.h"
#include "engine/core/Engine.h"

namespace app {
class TapeRecorder;
}

namespace bench {

inline constexpr int kSearchAndDestroy = 0;
inline constexpr int kSurvival = 1;
inline constexpr float kFrame = 1.0f / 60.0f;

/// Where a start finds the navigation mesh.
enum class NavMeshFrom {
  kShipped,  // baked with the game: a first start, with the data directory as the game sets it
  kDataDir,  // stored in the data directory by an earlier start, as when nothing was shipped
  kBake,     // nowhere: baked from the city
};

struct GameSettings {
  int mode = kSurvival;
  int trafficFactor = 1;  // cars per traffic slot of the city's routes
  uint64_t seed = 1;
  bool keepPlayerAlive = true;
  NavMeshFrom navMesh = NavMeshFrom::kShipped;
  bool drawn = false;  // the GL renderer instead of the null one (needs an open window)
  /// With the car kept whole: the game time at which it is wrecked all the same, so that a game
  /// of a known length ends (0: never).
  double wreckAt = 0.0;
};

/// The city with `factor` times its traffic: more start slots spread along every route.
content::CityLayout CityWithTraffic(int factor);

class GameRun {
 public:
  explicit GameRun(const GameSettings& settings);
  /// Plays `seconds` of game time, one 1/60 s frame after the other.
  void play(double seconds);
  engine::Engine& engine() { return *engine_; }
  const content::CityLayout& layout() const { return layout_; }
  /// Tapes every game, as in the binary.
  const app::TapeRecorder& recorder() const { return *recorder_; }
  /// Adds what keeps the car whole to another engine (a replay of this run's game).
  void addKeeper(engine::Engine& engine) const;

 private:
  GameSettings settings_;
  app::TapeRecorder* recorder_ = nullptr;
  content::CityLayout layout_;
  std::unique_ptr<engine::Engine> engine_;
};

/// The benchmarks' data directory (the baked navigation mesh is kept there, as in a player's).
std::filesystem::path DataDirectory();

/// The process's resident size now, in megabytes.
double ResidentMb();
/// The process's peak resident size, in megabytes.
double PeakResidentMb();

}  // namespace bench
