/*
 * Stores the mode and loads its play scene the first time the menu is current; done_ keeps later
 * returns to the menu there.
 */
#include "app/ModeShortcut.h"

#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"

namespace app {

void ModeShortcut::frame(float) {
  engine::Engine& engine = engine::Engine::current();
  if (done_ || engine.currentScene() != kSceneMenu) return;
  done_ = true;
  engine.prefs().setInt(kKeyGameType, mode_);
  engine.loadScene(kSceneSearchAndDestroy + mode_);
}

}  // namespace app
