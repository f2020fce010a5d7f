#pragma once
#include <string>

#include "Script/Language/Language.h"

namespace engine {
class Engine;
}

namespace content {

/// Values the command line hands to the scenes.
struct SceneSettings {
  std::string locationUrl = Language::kDefaultLocationUrl;  // base address of the location service
};

/// Registers the game's four scenes with their build indices: 0 start-up, 1 menu, 2 Search and
/// Destroy, 3 Survival.
void RegisterScenes(engine::Engine& engine, const SceneSettings& settings = {});

}  // namespace content
