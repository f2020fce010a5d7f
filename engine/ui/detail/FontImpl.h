#pragma once
// The font stack's insides, shared by the font, the shaper and the rasteriser.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include <hb.h>

#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/detail/GlyphAtlas.h"
#include "engine/ui/detail/TextShaper.h"

namespace engine {

struct Font::Impl {
  static constexpr int kMaxPixelSize = 512;
  struct Face {
    FontFace file;
    FT_Face ft;
  };
  /// A face at one pixel size: its scaled outlines and the shaper's font for them.
  struct Sized {
    size_t face;
    int pixelSize;
    FT_Size size;
    hb_font_t* shaper;
    int ascent;  // whole pixels above the baseline
    int height;  // whole pixels of ascent plus descent
  };

  explicit Impl(std::vector<FontFace> wanted);
  ~Impl();
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  bool faceHas(size_t face, char32_t cp) const;
  /// The face at the size, made active for the shaper and the rasteriser.
  Sized& activate(size_t face, int pixelSize);
  /// The glyph's picture in the atlas, rasterised on first use; `sized` must be active.
  const detail::AtlasGlyph& glyph(const Sized& sized, unsigned index);

  FT_Library library = nullptr;
  std::vector<Face> faces;
  std::vector<Sized> sized;  // one per (face, pixel size) ever used: a handful
  hb_buffer_t* buffer = nullptr;
  std::vector<detail::TextRun> runs;
  detail::GlyphAtlas atlas;
  uint64_t rasterCount = 0;
};

}  // namespace engine
