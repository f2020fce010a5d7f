#pragma once
#include <string>

#include "Script/Language/Language.h"

namespace engine {
class Engine;
}

namespace content {

/// Values the command line and the build hand to the scenes.
struct SceneSettings {
  std::string locationUrl = Language::kDefaultLocationUrl;  // base address of the location service
  std::string rateUrlAndroid = "https://play.google.com/store/apps/details?id=city.siren.game";
  std::string rateUrlIos = "https://apps.apple.com/app/siren-city/id0000000000";
};

/// Registers the game's four scenes with their build indices: 0 start-up, 1 menu, 2 Search and
/// Destroy, 3 Survival.
void RegisterScenes(engine::Engine& engine, const SceneSettings& settings = {});

}  // namespace content
