#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace app {

class RunStats;

/// The one-line JSON summary printed on exit: every figure of the run, in one place. All but
/// `wall_seconds`, `realtime_factor` and `peak_rss_mb` are the same for the same seed and input.
std::string Summary(engine::Engine& engine, const RunStats& stats, double wallSeconds);
/// Every stored preference as one JSON object.
std::string PrefsJson(engine::Engine& engine);
/// The leaderboard and the achievements as one JSON object.
std::string RecordsJson(engine::Engine& engine);

}  // namespace app
