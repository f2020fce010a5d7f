#pragma once
#include "engine/core/System.h"

namespace app {

/// --mode: once the menu scene has opened, does what the mode's button does at once: stores the
/// mode under "GameType" and loads its play scene (without the button's 0.6 s wait).
class ModeShortcut : public engine::System {
 public:
  explicit ModeShortcut(int mode) : mode_(mode) {}
  void frame(float dt) override;

 private:
  int mode_;
  bool done_ = false;
};

}  // namespace app
