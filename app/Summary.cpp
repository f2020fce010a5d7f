#include "app/Summary.h"

#include <nlohmann/json.hpp>

#include "Script/Manager/GamePlay.h"
#include "Script/StoredKeys.h"
#include "app/RunStats.h"
#include "engine/core/Engine.h"

namespace app {

std::string Summary(engine::Engine& engine, const RunStats& stats, double wallSeconds) {
  const engine::GameTime& t = engine.time();
  nlohmann::ordered_json j;
  j["scene"] = engine.currentScene();
  j["scene_time"] = t.sinceSceneLoad;
  j["game_time"] = t.frameTime;
  j["frames"] = t.frames;
  j["physics_steps"] = t.physicsSteps;
  j["wall_seconds"] = wallSeconds;
  j["objects"] = engine.world().objectCount();
  j["peak_objects"] = stats.peakObjects();
  j["realtime_factor"] = wallSeconds > 0.0 ? t.frameTime / wallSeconds : 0.0;
  j["peak_rss_mb"] = RunStats::peakRssMb();
  // The running game, read from its controller; zeros outside a play scene.
  GamePlay* game = engine.world().findComponent<GamePlay>();
  j["mode"] = game ? engine.prefs().getInt(kKeyGameType) : 0;
  j["level"] = game ? GamePlay::Level : 0;
  j["score"] = game ? GamePlay::Score : 0;
  j["time_record"] = game ? GamePlay::TimeRecord : 0.0f;
  j["police_alive"] = game ? GamePlay::PoliceNumber : 0;
  j["enemies_destroyed"] = game ? game->EnemyCarNumber : 0;
  j["police_destroyed"] = game ? game->policeCreated - GamePlay::PoliceNumber : 0;
  j["coins"] = game ? engine.prefs().getInt(kKeyCoinNumber) : 0;
  j["game_over"] = game ? GamePlay::GameEnd : false;
  return j.dump();
}

std::string PrefsJson(engine::Engine& engine) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : engine.prefs().all()) {
    std::visit([&, &k = key](auto v) { j[k] = v; }, value);
  }
  return j.dump();
}

}  // namespace app
