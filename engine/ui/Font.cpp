/*
 * Opens a stack of font files through FreeType and turns glyph indices into pictures kept in an
 * atlas. The constructor keeps the faces that open, in the order asked for, and a face's position
 * in that list is its number below. activate() selects a face and pixel size, building its
 * HarfBuzz shaper on first use; glyph() then rasterises at the selected size when the atlas has no
 * entry. The two shared stacks are built on their first call.
 */
#include "engine/ui/Font.h"

#include <hb-ft.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/ui/detail/FontImpl.h"

namespace engine {

namespace {

// Hinted outlines: advances and stems on whole pixels keep small interface text crisp.
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT;

// A missing font file is the machine's concern, not an engine's: one warning per process.
void WarnMissingOnce(const FontFace& face) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  std::lock_guard lock(mutex);
  if (!warned.insert(face.path).second) return;
  LogWarning("font file " + face.path + " is missing; install the Debian package " + face.package +
             " (or point SIREN_FONT_DIR at a folder holding it); text falls back to the other fonts");
}

// Whole pixels, rounded up, of a length in font units at the size's scale.
int CeilPixels(FT_Long units, FT_Fixed scale) { return static_cast<int>((FT_MulFix(units, scale) + 63) >> 6); }

// Packs face, pixel size and glyph index into separate bit ranges: face 1 at 20 pixels with glyph
// 5 gives 0x0001001400000005. The size must stay below 65536 to keep clear of the face bits.
uint64_t GlyphKey(const Font::Impl::Sized& sized, unsigned index) {
  return (static_cast<uint64_t>(sized.face) << 48) | (static_cast<uint64_t>(sized.pixelSize) << 32) | index;
}

}  // namespace

Font::Impl::Impl(std::vector<FontFace> wanted) {
  if (FT_Init_FreeType(&library) != 0) {
    library = nullptr;
    LogWarning("text rendering unavailable: the font library did not start");
    return;
  }
  for (auto& face : wanted) {
    if (!std::filesystem::exists(face.path)) {
      WarnMissingOnce(face);
      continue;
    }
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face.path.c_str(), face.index, &ft) != 0) {
      LogWarning("cannot open font " + face.path);
      continue;
    }
    // A skipped file leaves no gap: if the second of three is missing, the third becomes face 1.
    faces.push_back({std::move(face), ft});
  }
  buffer = hb_buffer_create();
}

Font::Impl::~Impl() {
  // Each shaper holds a reference to its FT_Face, so shapers go first, then the faces, then the
  // library they came from.
  for (auto& s : sized) hb_font_destroy(s.shaper);
  hb_buffer_destroy(buffer);
  for (auto& f : faces) FT_Done_Face(f.ft);  // also frees the face's sizes
  if (library) FT_Done_FreeType(library);
}

bool Font::Impl::faceHas(size_t face, char32_t cp) const {
  return FT_Get_Char_Index(faces[face].ft, static_cast<FT_ULong>(cp)) != 0;
}

Font::Impl::Sized& Font::Impl::activate(size_t face, int pixelSize) {
  FT_Face ft = faces[face].ft;
  for (Sized& s : sized) {
    if (s.face == face && s.pixelSize == pixelSize) {
      FT_Activate_Size(s.size);
      return s;
    }
  }
  FT_Size size = nullptr;
  FT_New_Size(ft, &size);
  FT_Activate_Size(size);
  FT_Set_Pixel_Sizes(ft, 0, static_cast<FT_UInt>(pixelSize));
  // The shaper takes its scale from the face's active size, so it is created only after the pixel
  // size is set.
  hb_font_t* shaper = hb_ft_font_create_referenced(ft);
  hb_ft_font_set_load_flags(shaper, kLoadFlags);
  const FT_Fixed scale = size->metrics.y_scale;
  // The descender is negative below the baseline, so subtracting it adds to the height. Scaled
  // lengths are in 1/64 pixel: 1290 rounds up to (1290 + 63) >> 6 = 21.
  return sized.emplace_back(Sized{face, pixelSize, size, shaper, CeilPixels(ft->ascender, scale),
                                  CeilPixels(ft->ascender - ft->descender, scale)});
}

// FreeType loads at whichever size is active, so activate() must have selected `s` first. A glyph
// that fails to load still gets an atlas entry and is not tried again.
const detail::AtlasGlyph& Font::Impl::glyph(const Sized& s, unsigned index) {
  const uint64_t key = GlyphKey(s, index);
  if (const detail::AtlasGlyph* known = atlas.find(key)) return *known;
  ++rasterCount;
  FT_Face ft = faces[s.face].ft;
  detail::GlyphRaster raster;
  if (FT_Load_Glyph(ft, index, kLoadFlags) == 0 && FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& b = ft->glyph->bitmap;
    raster = {static_cast<int>(b.width), static_cast<int>(b.rows), b.pitch, b.buffer,
              ft->glyph->bitmap_left,    ft->glyph->bitmap_top};
  }
  return atlas.add(key, raster);
}

Font::Font(std::vector<FontFace> faces) : impl_(std::make_unique<Impl>(std::move(faces))) {}
Font::~Font() = default;

// Only the file name survives the override, so the folder must hold the fonts directly, without
// the Debian subfolders. An empty variable counts as unset.
std::string Font::fontPath(std::string_view debianPath) {
  const char* dir = std::getenv("SIREN_FONT_DIR");
  if (!dir || !*dir) return std::string(debianPath);
  return (std::filesystem::path(dir) / std::filesystem::path(debianPath).filename()).string();
}

namespace {
FontFace NotoSans() {
  return {Font::fontPath("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"), 0, "fonts-noto-core"};
}
}  // namespace

// The font stack is loaded once for the process and shared by every engine; its glyph pages only
// fill up, with the same glyphs whichever engine asks.
std::shared_ptr<Font> Font::english() {
  static std::shared_ptr<Font> font = std::make_shared<Font>(std::vector<FontFace>{NotoSans()});
  return font;
}

std::shared_ptr<Font> Font::otherLanguages() {
  constexpr int kSimplifiedChinese = 2;  // the collection's SC face; it also holds Hangul and TC forms
  static std::shared_ptr<Font> font = std::make_shared<Font>(std::vector<FontFace>{
      NotoSans(),
      {fontPath("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"), kSimplifiedChinese, "fonts-noto-cjk"},
      {fontPath("/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"), 0, "fonts-noto-core"},
  });
  return font;
}

bool Font::hasGlyph(char32_t codePoint) const {
  for (size_t i = 0; i < impl_->faces.size(); ++i) {
    if (impl_->faceHas(i, codePoint)) return true;
  }
  return false;
}

size_t Font::faceCount() const { return impl_->faces.size(); }
uint64_t Font::rasterCount() const { return impl_->rasterCount; }

}  // namespace engine
