#pragma once
// The one place where the interface meets the renderer.
#include <vector>

#include "engine/ui/UiQuad.h"

namespace engine::detail {

/// Hands the quads to the renderer's overlay, uploading each bitmap the first time it is drawn.
void DrawQuads(const std::vector<UiQuad>& quads);
/// Copies a changed rectangle of the bitmap into its texture, if it was drawn already; otherwise
/// the first draw uploads the whole bitmap anyway.
void RefreshTexture(const Bitmap& bitmap, int x, int y, int width, int height);

}  // namespace engine::detail
