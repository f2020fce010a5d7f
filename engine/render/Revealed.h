#pragma once
// Marks an object that must stay in sight: surfaces of a cut-away material open round it wherever
// they stand between it and a camera (the player's car behind a tower).
#include "engine/core/Component.h"

namespace engine {

class Revealed : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
