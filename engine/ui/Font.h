#pragma once
// A stack of font files: each character is drawn with the first file that has it, and text is
// shaped run by run. Glyph pictures are rasterised once per glyph and pixel size into the font's
// atlas; laying out a text again only places them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Bitmap.h"

namespace engine {

/// One face of a font file (collections such as the CJK file hold several).
struct FontFace {
  std::string path;
  int index = 0;
  std::string package;  // the Debian package that installs the file, named in the warning
};

/// A glyph of a laid-out line: where its picture goes and where it lies in an atlas page.
struct PlacedGlyph {
  const Bitmap* page = nullptr;  // white, the coverage in alpha
  int x = 0, y = 0;              // lower-left of the picture in pixels from the line's lower-left
  int width = 0, height = 0;     // picture size in pixels (texels of the page)
  int pageX = 0, pageY = 0;      // lower-left texel of the picture in the page
};

/// One line of text at a pixel size: the box that holds it (the line's ascent plus descent high,
/// as wide as the pen's travel and the ink) and its glyphs.
struct TextLine {
  int width = 0;
  int height = 0;
  std::vector<PlacedGlyph> glyphs;
};

class Font {
 public:
  /// A stack of faces, tried in order for every character. Missing files are skipped with one
  /// warning naming the package; with no usable file at all, text lays out empty.
  explicit Font(std::vector<FontFace> faces);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  /// The interface font for english: Noto Sans.
  static std::shared_ptr<Font> english();
  /// The stack for the other eleven languages: Noto Sans, Noto Sans CJK, Noto Sans Devanagari.
  static std::shared_ptr<Font> otherLanguages();
  /// Where the Noto files are looked for: $SIREN_FONT_DIR if set, else the Debian install paths.
  static std::string fontPath(std::string_view debianPath);

  /// Shapes `text` (UTF-8, one line) at `pixelSize` into `line`, reusing its storage. A glyph is
  /// rasterised into the atlas the first time it is needed; once every glyph of a text was seen
  /// at that size, laying it out allocates nothing.
  void layout(std::string_view text, int pixelSize, TextLine& line);
  /// How many glyph pictures were rasterised (atlas misses).
  uint64_t rasterCount() const;
  /// True when some file of the stack has a glyph for the code point.
  bool hasGlyph(char32_t codePoint) const;
  /// Number of files that opened.
  size_t faceCount() const;

  struct Impl;
  Impl& impl() const { return *impl_; }  // for the shaper in detail/

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
