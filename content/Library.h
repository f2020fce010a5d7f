#pragma once
// The game's object templates, built once from the tuning file and shared by every scene.
#include <vector>

#include "engine/core/Template.h"

namespace content {

struct Templates {
  std::vector<engine::Template> playerCars;     ///< garage order; index = "PlayerSelect"
  std::vector<engine::Template> garageModels;   ///< the menu's display models, same order; two tinted child parts each
  std::vector<engine::Template> policeCars;     ///< 0 the standard car, 1 the heavy one (from level 4)
  std::vector<engine::Template> enemyCars;      ///< ten, in the order enemies appear
  std::vector<engine::Template> enemyCarsHard;  ///< from the eleventh enemy on
  std::vector<engine::Template> trafficCars;    ///< facing local -Z, the way they drive
  std::vector<engine::Template> parkedCars;
  engine::Template helicopter;  ///< root with agent, body, rotor and ray origin
  engine::Template explosion;
  engine::Template impact;
  engine::Template coinBurst;
  engine::Template skidTrail;
  engine::Template bullet;
};

/// Built on first use; the templates live for the whole run.
const Templates& GameTemplates();

}  // namespace content
