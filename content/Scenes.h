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
  // The pages the rate button opens: the two stores' and the desktop's project page. Empty: no
  // page, and no rate button on that platform.
  std::string rateUrlAndroid{};
  std::string rateUrlIos{};
  std::string projectPageUrl{};

  /// The pages this build was configured with (SIREN_RATE_URL_ANDROID, SIREN_RATE_URL_IOS,
  /// SIREN_PROJECT_PAGE_URL), the location service's default address.
  static SceneSettings FromBuild();
};

/// Registers the game's four scenes with their build indices: 0 start-up, 1 menu, 2 Search and
/// Destroy, 3 Survival.
void RegisterScenes(engine::Engine& engine, const SceneSettings& settings = {});

}  // namespace content
