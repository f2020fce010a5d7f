#pragma once
// Each achievement's badge, drawn in code: a ring coloured by the kind of deed (police, enemies,
// the clock, the garage, coins) round a picture of it, with its count where it has one.
#include <memory>

#include "Script/Records/AchievementList.h"
#include "engine/ui/Bitmap.h"

namespace content {

std::shared_ptr<const engine::Bitmap> AchievementIcon(AchievementId id);

}  // namespace content
