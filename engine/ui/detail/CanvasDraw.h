#pragma once
// The one place where the interface meets the renderer.
#include <vector>

#include "engine/ui/UiQuad.h"

namespace engine::detail {

/// Hands the quads to the renderer's overlay, uploading each bitmap the first time it is drawn.
void DrawQuads(const std::vector<UiQuad>& quads);

}  // namespace engine::detail
