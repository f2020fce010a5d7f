/*
 * Lays out a line of text with the UI's fonts and merges its glyph pictures into one texture for
 * text in the world.
 */
#include "engine/ui/detail/WorldText.h"

#include <algorithm>

namespace engine::detail {

Bitmap LinePicture(const TextLine& line) {
  Bitmap out(line.width, line.height);
  // Clear pixels are white too, so smooth sampling at a glyph's edge mixes in no dark colour.
  for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
  // Both images count rows from the bottom.
  for (const PlacedGlyph& g : line.glyphs) {
    if (!g.page) continue;
    for (int y = 0; y < g.height; ++y) {
      for (int x = 0; x < g.width; ++x) {
        const int px = g.x + x, py = g.y + y;
        // Parts of a glyph that reach past the line's box are cut off.
        if (px < 0 || py < 0 || px >= out.width || py >= out.height) continue;
        uint8_t& alpha = out.rgba[(static_cast<size_t>(py) * out.width + px) * 4 + 3];
        alpha = std::max(alpha, g.page->alphaAt(g.pageX + x, g.pageY + y));
      }
    }
  }
  return out;
}

TexturePtr RasteriseWorldText(std::string_view text, std::string_view, int pixelSize) {
  TextLine line;
  Font::otherLanguages()->layout(text, pixelSize, line);
  // Text without any extent yields nullptr instead of an empty texture.
  if (line.width <= 0 || line.height <= 0) return nullptr;
  Bitmap picture = LinePicture(line);
  return Texture::fromPixels(picture.width, picture.height, std::move(picture.rgba));
}

}  // namespace engine::detail
