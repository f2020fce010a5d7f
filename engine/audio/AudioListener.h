#pragma once
// Where the player hears the world from; the content puts one in each scene.
#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  /// The current engine's volume, 0 to 1; it stays in force across scene loads.
  static void setVolume(float volume);
  static float volume();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
