#include "engine/ui/detail/CanvasDraw.h"

#include <algorithm>

#include "engine/render/Overlay.h"
#include "engine/render/Texture.h"

namespace engine::detail {

namespace {

const Texture* TextureOf(const Bitmap& bitmap) {
  if (!bitmap.texture) bitmap.texture = Texture::fromPixels(bitmap.width, bitmap.height, bitmap.rgba);
  return bitmap.texture.get();
}

}  // namespace

void DrawQuads(const std::vector<UiQuad>& quads) {
  for (const UiQuad& q : quads) {
    if (q.bitmap && (q.bitmap->width == 0 || q.bitmap->height == 0)) continue;
    OverlayQuad o;
    o.texture = q.bitmap ? TextureOf(*q.bitmap) : nullptr;
    std::copy(std::begin(q.corners), std::end(q.corners), o.corners);
    std::copy(std::begin(q.uv), std::end(q.uv), o.uv);
    o.color = q.color;
    Overlay::submit(o);
  }
}

void RefreshTexture(const Bitmap& bitmap, int x, int y, int width, int height) {
  if (!bitmap.texture) return;
  const size_t rowBytes = static_cast<size_t>(bitmap.width) * 4;
  bitmap.texture->setRegion(x, y, width, height, &bitmap.rgba[(static_cast<size_t>(y) * bitmap.width + x) * 4],
                            rowBytes);
}

}  // namespace engine::detail
