#pragma once
// Glyph pictures packed onto shared pages, so a label draws from pictures made once per glyph
// and size instead of rasterising its whole text again on every change.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ui/Bitmap.h"

namespace engine::detail {

/// Where a glyph's picture lies: a page and a rectangle of it, with one transparent texel on every
/// side so smooth sampling at the quad's edges reads clear pixels, as it did around a whole line.
struct AtlasGlyph {
  const Bitmap* page = nullptr;  // nullptr for a glyph without ink (a space)
  int x = 0, y = 0;              // lower-left texel of the rectangle in the page
  int width = 0, height = 0;
  int left = 0;  // from the pen position to the rectangle's left edge, in pixels
  int top = 0;   // from the baseline up to the rectangle's top edge, in pixels
};

/// A glyph's coverage as the rasteriser gives it: one byte a pixel, the top row first.
struct GlyphRaster {
  int width = 0, height = 0, pitch = 0;
  const uint8_t* coverage = nullptr;
  int left = 0, top = 0;  // from the pen and the baseline to the ink's upper-left corner
};

class GlyphAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kBorder = 1;  // clear texels around each picture

  /// The glyph stored under `key`, or nullptr when it was never added.
  const AtlasGlyph* find(uint64_t key) const;
  /// Stores the raster on a page (a new page when the current one is full) and refreshes the
  /// page's texture in place. A raster larger than a page is kept as a glyph without ink.
  const AtlasGlyph& add(uint64_t key, const GlyphRaster& raster);
  size_t pageCount() const { return pages_.size(); }

 private:
  struct Page {
    std::unique_ptr<Bitmap> bitmap;
    int shelfY = 0;       // bottom of the row being filled, from the page's top
    int shelfHeight = 0;  // tallest rectangle in that row
    int cursorX = 0;
  };
  bool place(int width, int height, Page*& page, int& x, int& yFromTop);

  std::vector<Page> pages_;
  std::unordered_map<uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace engine::detail
