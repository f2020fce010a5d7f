/*
 * Turns the state of a run into JSON text. Summary reads the engine's clock and world, the
 * RunStats figures and the class-wide game state; RecordsJson and PrefsJson read only the
 * preference store. All three use ordered_json, so the keys come out in the order they are added
 * here. Values that are not known become null.
 */
#include "app/Summary.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>

#include "Script/GUI/MenuManager.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Records/Achievements.h"
#include "Script/Records/Leaderboard.h"
#include "Script/Records/StoredTables.h"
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
  // Game seconds per wall second: 120 s of game time in 10 s gives 12. With no wall time it is 0
  // rather than a division by zero.
  j["realtime_factor"] = wallSeconds > 0.0 ? t.frameTime / wallSeconds : 0.0;
  j["peak_rss_mb"] = RunStats::peakRssMb();
  // Wall-clock figures of play, which differ from run to run.
  const FramePace& pace = stats.pace();
  // Stands in as the divisor when no frame was measured, so the rates come out as 0. With 300
  // frames in 5 s, mean_fps is 60.
  const double played = pace.seconds > 0.0 ? pace.seconds : 1.0;
  j["pace"] = {{"frames", pace.frames},
               {"mean_fps", static_cast<double>(pace.frames) / played},
               {"slow_frame_share", pace.frames ? static_cast<double>(pace.slowFrames) / pace.frames : 0.0},
               {"cpu_per_second", pace.cpuSeconds / played}};
  // The running game, read from its controller; zeros outside a play scene.
  GamePlay* game = engine.world().findComponent<GamePlay>();
  // GamePlay's static values belong to no scene, so finding its component in the world is what
  // shows that they describe a running game.
  j["mode"] = game ? engine.prefs().getInt(kKeyGameType) : 0;
  j["level"] = game ? GamePlay::Level : 0;
  j["score"] = game ? GamePlay::Score : 0;
  j["time_record"] = game ? GamePlay::TimeRecord : 0.0f;
  j["police_alive"] = game ? GamePlay::PoliceNumber : 0;
  j["enemies_destroyed"] = game ? game->EnemyCarNumber : 0;
  // Not counted directly: 12 created with 4 still alive makes 8 destroyed.
  j["police_destroyed"] = game ? game->policeCreated - GamePlay::PoliceNumber : 0;
  j["coins"] = game ? engine.prefs().getInt(kKeyCoinNumber) : 0;
  j["game_over"] = game ? GamePlay::GameEnd : false;
  // The run's records: what it unlocked, and the place the running game took at its game over.
  nlohmann::ordered_json unlocked = nlohmann::ordered_json::array();
  if (const Achievements* achievements = Achievements::Instant.get()) {
    for (int i = 0; i < achievements->unlockedThisRun(); ++i) {
      unlocked.push_back(AllAchievements()[static_cast<size_t>(Index(achievements->unlockedInRun(i)))].name);
    }
  }
  j["achievements_unlocked"] = unlocked;
  const MenuManager* menu = game ? engine.world().findComponent<MenuManager>() : nullptr;
  // A rank of 0 or less means no place was taken. The explicit ordered_json gives both branches of
  // the conditional a common type, and nullptr then becomes JSON null.
  j["leaderboard_rank"] = menu && menu->LeaderboardRank > 0 ? nlohmann::ordered_json(menu->LeaderboardRank) : nullptr;
  return j.dump();
}

namespace {

// A stored moment as people write it: 2025-03-14T10:15:00Z; null when not known.
nlohmann::ordered_json Moment(int64_t seconds) {
  // Any negative time counts as not known; 0 is a valid moment, 1970-01-01T00:00:00Z.
  if (seconds < 0) return nullptr;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return nullptr;
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

nlohmann::ordered_json Known(int value) { return value >= 0 ? nlohmann::ordered_json(value) : nullptr; }

nlohmann::ordered_json LeaderboardJson(int mode) {
  // Made an array at once, so that a mode without games gives [] and not null. Places follow the
  // order of Best, from 1, and equal scores still get separate places.
  nlohmann::ordered_json games = nlohmann::ordered_json::array();
  int place = 0;
  for (const Leaderboard::Entry& e : Leaderboard::Best(mode)) {
    games.push_back({{"place", ++place},
                     {"score", e.score},
                     {"seconds", e.seconds},
                     {"level", Known(e.level)},
                     {"car", Known(e.car)},
                     {"played_at", Moment(e.playedAt)}});
  }
  return games;
}

}  // namespace

std::string RecordsJson(engine::Engine& engine) {
  nlohmann::ordered_json j;
  j["leaderboard"] = {{"search_and_destroy", LeaderboardJson(0)}, {"survival", LeaderboardJson(1)}};
  nlohmann::ordered_json achievements = nlohmann::ordered_json::object();
  // Cells are read by position: id, progress, unlock time. get_if gives nullptr for a cell of
  // another kind, so an empty progress becomes 0 and an empty unlock time null.
  for (const engine::TableRow& row : engine.prefs().rows(kAchievementsTable)) {
    const auto* id = std::get_if<int64_t>(&row[0]);
    const std::optional<Achievement> known = id ? FindAchievement(*id) : std::nullopt;
    // An id this build does not know is listed under its number, so its progress still shows; a
    // cell that is no integer is listed as "?".
    const std::string name = known ? std::string(known->name) : id ? std::to_string(*id) : std::string("?");
    const auto* progress = std::get_if<int64_t>(&row[1]);
    const auto* unlockedAt = std::get_if<int64_t>(&row[2]);
    achievements[name] = {{"progress", progress ? *progress : 0},
                          {"unlocked_at", unlockedAt ? Moment(*unlockedAt) : nullptr}};
  }
  j["achievements"] = achievements;
  return j.dump();
}

std::string PrefsJson(engine::Engine& engine) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [key, value] : engine.prefs().all()) {
    // The visit stores each value with its own type, so numbers stay numbers in the JSON. The
    // capture names the key anew because a structured binding cannot be captured directly before
    // C++20.
    std::visit([&, &k = key](auto v) { j[k] = v; }, value);
  }
  return j.dump();
}

}  // namespace app
