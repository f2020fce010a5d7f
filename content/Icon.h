#pragma once
// The game's icon: the first garage car seen from above under the police lights, for the window,
// the desktop's menus and the software centres.
#include "engine/ui/VectorPicture.h"

namespace content {

const engine::VectorPicture& GameIcon();

}  // namespace content
