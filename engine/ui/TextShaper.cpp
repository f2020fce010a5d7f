// Splitting text into runs of one face and one script, shaping them, and placing their glyphs on
// one line.
#include "engine/ui/detail/TextShaper.h"

#include <hb.h>

#include <algorithm>
#include <cstring>

#include "engine/ui/detail/FontImpl.h"

namespace engine::detail {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Bytes a UTF-8 sequence that starts with `lead` has, or 0 for a byte that cannot start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Spaces, punctuation, digits and combining marks take the script of the text around them.
bool IsSharedScript(hb_script_t script) {
  return script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
}

// The face for a code point: the current run's face while it has the glyph (so a cluster stays in
// one face), else the first face that has it, else the current one (drawing its missing glyph).
size_t ChooseFace(const Font::Impl& impl, char32_t cp, size_t current, bool haveRun) {
  if (haveRun && impl.faceHas(current, cp)) return current;
  for (size_t i = 0; i < impl.faces.size(); ++i) {
    if (impl.faceHas(i, cp)) return i;
  }
  return haveRun ? current : 0;
}

}  // namespace

char32_t DecodeNext(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const int length = SequenceLength(lead);
  if (length == 0 || at + length > text.size()) {
    ++at;
    return kReplacement;
  }
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  bool valid = true;
  for (int k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    valid = valid && (next & 0xC0) == 0x80;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += length;
  return cp;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) out.push_back(DecodeNext(text, at));
  return out;
}

void SplitRuns(const Font& font, std::string_view text, std::vector<TextRun>& runs) {
  runs.clear();
  const Font::Impl& impl = font.impl();
  if (impl.faces.empty()) return;
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (size_t at = 0; at < text.size();) {
    const size_t begin = at;
    const char32_t cp = DecodeNext(text, at);
    const hb_script_t script = hb_unicode_script(unicode, cp);
    const bool haveRun = !runs.empty();
    const size_t face = ChooseFace(impl, cp, haveRun ? runs.back().face : 0, haveRun);
    char tag[5] = "";
    if (!IsSharedScript(script)) hb_tag_to_string(hb_script_to_iso15924_tag(script), tag);
    const bool sameScript = !*tag || (haveRun && (!*runs.back().script || std::strcmp(runs.back().script, tag) == 0));
    if (!haveRun || face != runs.back().face || !sameScript) runs.push_back({face, "", begin, begin});
    if (!*runs.back().script) std::memcpy(runs.back().script, tag, sizeof tag);
    runs.back().end = at;
  }
}

}  // namespace engine::detail

namespace engine {

namespace {

// Pixels of a 26.6 length, rounded down.
int FloorPixels(hb_position_t v) { return v >> 6; }

// Adds the run's glyphs at the pen (26.6 pixels); the line's extent grows to hold their ink,
// `top` and `bottom` counted down from the line's top (its tallest ascent).
void PlaceRun(Font::Impl& impl, std::string_view text, const detail::TextRun& run, int pixelSize, hb_position_t& pen,
              int lineAscent, TextLine& line, int& left, int& right, int& top, int& bottom) {
  const Font::Impl::Sized& sized = impl.activate(run.face, pixelSize);
  hb_buffer_t* buffer = impl.buffer;
  hb_buffer_clear_contents(buffer);
  hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), static_cast<unsigned>(run.begin),
                     static_cast<int>(run.end - run.begin));
  hb_buffer_guess_segment_properties(buffer);
  // Without a script the shaper takes its plain path and Devanagari conjuncts do not form.
  hb_buffer_set_script(buffer, *run.script ? hb_script_from_string(run.script, 4) : HB_SCRIPT_COMMON);
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  hb_shape(sized.shaper, buffer, nullptr, 0);
  unsigned count = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* at = hb_buffer_get_glyph_positions(buffer, &count);
  for (unsigned i = 0; i < count; ++i) {
    const detail::AtlasGlyph& g = impl.glyph(sized, info[i].codepoint);
    const int x = FloorPixels(pen + at[i].x_offset) + g.left;
    const int yTop = lineAscent - FloorPixels(at[i].y_offset) - g.top;
    pen += at[i].x_advance;
    if (!g.page) continue;
    constexpr int kBorder = detail::GlyphAtlas::kBorder;  // the box holds the ink, not the clear rim
    left = std::min(left, x + kBorder);
    right = std::max(right, x + g.width - kBorder);
    top = std::min(top, yTop + kBorder);
    bottom = std::max(bottom, yTop + g.height - kBorder);
    // y is measured from the top for now; the line's height is known only at the end.
    line.glyphs.push_back({g.page, x, yTop, g.width, g.height, g.x, g.y});
  }
  right = std::max(right, FloorPixels(pen));
}

}  // namespace

void Font::layout(std::string_view text, int pixelSize, TextLine& line) {
  line.glyphs.clear();
  line.width = line.height = 0;
  pixelSize = std::clamp(pixelSize, 1, Impl::kMaxPixelSize);
  Impl& impl = *impl_;
  detail::SplitRuns(*this, text, impl.runs);
  int ascent = 0, height = 0;
  for (const auto& run : impl.runs) {
    const Impl::Sized& sized = impl.activate(run.face, pixelSize);
    ascent = std::max(ascent, sized.ascent);
  }
  for (const auto& run : impl.runs) {
    const Impl::Sized& sized = impl.activate(run.face, pixelSize);
    height = std::max(height, ascent + sized.height - sized.ascent);
  }
  hb_position_t pen = 0;
  int left = 0, right = 0, top = 0, bottom = height;
  for (const auto& run : impl.runs) PlaceRun(impl, text, run, pixelSize, pen, ascent, line, left, right, top, bottom);
  if (impl.runs.empty()) return;
  line.width = right - left;
  line.height = bottom - top;
  for (PlacedGlyph& g : line.glyphs) {
    g.x -= left;
    g.y = bottom - (g.y + g.height);  // from the top edge down to the bottom edge up
  }
}

}  // namespace engine
