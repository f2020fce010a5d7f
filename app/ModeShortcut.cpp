#include "app/ModeShortcut.h"

#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"

namespace app {

namespace {
constexpr int kMenuScene = 1;
constexpr int kFirstPlayScene = 2;
}  // namespace

void ModeShortcut::frame(float) {
  engine::Engine& engine = engine::Engine::current();
  if (done_ || engine.currentScene() != kMenuScene) return;
  done_ = true;
  engine.prefs().setInt(kKeyGameType, mode_);
  engine.loadScene(kFirstPlayScene + mode_);
}

}  // namespace app
