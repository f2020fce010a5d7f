#pragma once
#include <string>

namespace engine {
class Engine;
}

namespace app {

/// The one-line JSON summary printed on exit: every figure of the run, in one place.
std::string Summary(engine::Engine& engine, double wallSeconds);
/// Every stored preference as one JSON object.
std::string PrefsJson(engine::Engine& engine);

}  // namespace app
