#include "app/Summary.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"

namespace app {

std::string Summary(engine::Engine& engine, double wallSeconds) {
  const engine::GameTime& t = engine.time();
  nlohmann::ordered_json j;
  j["scene"] = engine.currentScene();
  j["scene_time"] = t.sinceSceneLoad;
  j["game_time"] = t.frameTime;
  j["frames"] = t.frames;
  j["physics_steps"] = t.physicsSteps;
  j["wall_seconds"] = wallSeconds;
  j["objects"] = engine.world().objectCount();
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
