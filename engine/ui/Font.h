#pragma once
// A stack of font files: each character is drawn with the first file that has it, and text is
// shaped run by run. Rasterised text is kept per (text, size) while anyone still shows it.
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

class Font {
 public:
  /// A stack of faces, tried in order for every character. Missing files are skipped with one
  /// warning naming the package; with no usable file at all, text renders empty.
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

  /// `text` (UTF-8) rasterised white on transparent at `pixelSize`, one line; the same call again
  /// returns the same bitmap without drawing it again while a previous result is alive.
  std::shared_ptr<const Bitmap> render(std::string_view text, int pixelSize);
  /// How many times text was actually rasterised (cache misses).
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
