/*
 * Packs glyph coverage into white pages and remembers by key where each picture went. add() asks
 * place() for a free rectangle, copies the coverage into the alpha channel and refreshes that part
 * of the texture; find() answers from the same map. Only the last page takes new pictures.
 */
#include "engine/ui/detail/GlyphAtlas.h"

#include <algorithm>

#include "engine/ui/detail/CanvasDraw.h"

namespace engine::detail {

namespace {

// White everywhere, so smooth sampling at the edge of the ink blends towards white, not black.
std::unique_ptr<Bitmap> ClearPage() {
  auto page = std::make_unique<Bitmap>(GlyphAtlas::kPageSize, GlyphAtlas::kPageSize);
  for (size_t i = 0; i < page->rgba.size(); i += 4) std::fill_n(&page->rgba[i], 3, uint8_t{255});
  return page;
}

}  // namespace

const AtlasGlyph* GlyphAtlas::find(uint64_t key) const {
  auto it = glyphs_.find(key);
  return it == glyphs_.end() ? nullptr : &it->second;
}

// Shelf packing: rectangles fill a row left to right; the next row starts under the tallest.
bool GlyphAtlas::place(int width, int height, Page*& page, int& x, int& yFromTop) {
  if (width > kPageSize || height > kPageSize) return false;
  if (pages_.empty()) pages_.push_back({ClearPage()});
  Page* p = &pages_.back();
  if (p->cursorX + width > kPageSize) {
    // With a row at 0 whose tallest picture is 20 high, the next row starts at 20.
    p->shelfY += p->shelfHeight;
    p->shelfHeight = 0;
    p->cursorX = 0;
  }
  if (p->shelfY + height > kPageSize) {
    pages_.push_back({ClearPage()});
    p = &pages_.back();
  }
  page = p;
  x = p->cursorX;
  yFromTop = p->shelfY;
  p->cursorX += width;
  p->shelfHeight = std::max(p->shelfHeight, height);
  return true;
}

const AtlasGlyph& GlyphAtlas::add(uint64_t key, const GlyphRaster& raster) {
  // The entry exists before placing, so a blank or oversized glyph is also found next time and not
  // rasterised again.
  AtlasGlyph& glyph = glyphs_[key];
  const int width = raster.width + 2 * kBorder, height = raster.height + 2 * kBorder;
  Page* page = nullptr;
  int x = 0, yFromTop = 0;
  if (raster.width <= 0 || raster.height <= 0 || !place(width, height, page, x, yFromTop)) return glyph;
  Bitmap& bitmap = *page->bitmap;
  for (int row = 0; row < raster.height; ++row) {
    const uint8_t* from = raster.coverage + static_cast<ptrdiff_t>(row) * raster.pitch;
    const int pageRow = kPageSize - 1 - (yFromTop + kBorder + row);  // pages run bottom-up
    uint8_t* to = &bitmap.rgba[(static_cast<size_t>(pageRow) * kPageSize + x + kBorder) * 4];
    for (int col = 0; col < raster.width; ++col) to[col * 4 + 3] = from[col];
  }
  // Packing counts from the top but pages from the bottom, so a picture 12 high in the first row
  // starts at kPageSize - 12. Size and offsets include the border, which keeps the ink where the
  // font put it.
  glyph = {&bitmap, x, kPageSize - yFromTop - height, width, height, raster.left - kBorder, raster.top + kBorder};
  RefreshTexture(bitmap, glyph.x, glyph.y, width, height);
  return glyph;
}

}  // namespace engine::detail
