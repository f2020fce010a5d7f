#pragma once
// Internals of text drawing, visible to the tests: the split of a text into runs of one face and
// one script, and the shaping of a run.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Font;
}

namespace engine::detail {

struct TextRun {
  size_t face = 0;     // index into the font's stack
  std::string script;  // ISO 15924 tag, e.g. "Deva"; empty when only common characters
  std::string text;    // UTF-8
};

/// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
/// The text split where the face that draws it or the script changes. Spaces, punctuation and
/// combining marks stay with the run before them, so a cluster is never torn across faces.
std::vector<TextRun> SplitRuns(const Font& font, std::string_view text);
/// The number of glyphs the shaper turns a run into.
int ShapedGlyphCount(const Font& font, const TextRun& run);

}  // namespace engine::detail
