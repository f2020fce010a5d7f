#pragma once
// Internals of text drawing, visible to the tests: decoding and the split of a text into runs of
// one face and one script.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Font;
}

namespace engine::detail {

struct TextRun {
  size_t face = 0;      // index into the font's stack
  char script[5] = "";  // ISO 15924 tag, e.g. "Deva"; empty when only common characters
  size_t begin = 0;     // byte range of the run in the text
  size_t end = 0;
};

/// The code point at byte `at`, moving `at` past it; a malformed byte becomes U+FFFD.
char32_t DecodeNext(std::string_view text, size_t& at);
/// Decodes UTF-8; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
/// The text split into `runs` where the face that draws it or the script changes. Spaces,
/// punctuation and combining marks stay with the run before them, so a cluster is never torn
/// across faces. Reuses the vector's storage.
void SplitRuns(const Font& font, std::string_view text, std::vector<TextRun>& runs);

}  // namespace engine::detail
