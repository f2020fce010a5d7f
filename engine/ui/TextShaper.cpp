// Splitting text into runs of one face and one script, shaping them, and drawing them on one line.
#include <SDL.h>
#include <SDL_ttf.h>
#include <hb.h>

#include <algorithm>
#include <cstring>

#include "engine/ui/detail/FontImpl.h"
#include "engine/ui/detail/TextShaper.h"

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

std::string ScriptTag(hb_script_t script) {
  char tag[5] = {};
  hb_tag_to_string(hb_script_to_iso15924_tag(script), tag);
  return tag;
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

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = SequenceLength(lead);
    if (length == 0 || i + length > text.size()) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    bool valid = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      valid = valid && (next & 0xC0) == 0x80;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (!valid || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::vector<TextRun> SplitRuns(const Font& font, std::string_view text) {
  std::vector<TextRun> runs;
  const Font::Impl& impl = font.impl();
  if (impl.faces.empty()) return runs;
  hb_unicode_funcs_t* unicode = hb_unicode_funcs_get_default();
  for (char32_t cp : DecodeUtf8(text)) {
    const hb_script_t script = hb_unicode_script(unicode, cp);
    const bool haveRun = !runs.empty();
    const size_t face = ChooseFace(impl, cp, haveRun ? runs.back().face : 0, haveRun);
    const std::string tag = IsSharedScript(script) ? std::string() : ScriptTag(script);
    const bool sameScript = tag.empty() || (haveRun && (runs.back().script.empty() || runs.back().script == tag));
    if (!haveRun || face != runs.back().face || !sameScript) runs.push_back({face, tag, {}});
    if (runs.back().script.empty()) runs.back().script = tag;
    AppendUtf8(runs.back().text, cp);
  }
  return runs;
}

int ShapedGlyphCount(const Font& font, const TextRun& run) {
  const Font::Impl& impl = font.impl();
  if (run.face >= impl.faces.size()) return 0;
  const FontFace& file = impl.faces[run.face].file;
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(file.path.c_str());
  if (!blob) return 0;
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(file.index));
  hb_font_t* hbFont = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, run.text.data(), static_cast<int>(run.text.size()), 0, -1);
  hb_buffer_guess_segment_properties(buffer);
  if (!run.script.empty()) hb_buffer_set_script(buffer, hb_script_from_string(run.script.c_str(), -1));
  hb_shape(hbFont, buffer, nullptr, 0);
  const int glyphs = static_cast<int>(hb_buffer_get_length(buffer));
  hb_buffer_destroy(buffer);
  hb_font_destroy(hbFont);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return glyphs;
}

}  // namespace engine::detail

namespace engine {

namespace {

struct DrawnRun {
  SDL_Surface* surface;  // RGBA32
  int ascent;
};

DrawnRun DrawRun(const Font::Impl::Face& face, const detail::TextRun& run, int pixelSize) {
  TTF_SetFontSize(face.ttf, pixelSize);
  // Without a script the shaper falls back to its plain path and Devanagari conjuncts do not form.
  TTF_SetFontScriptName(face.ttf, run.script.empty() ? "Zyyy" : run.script.c_str());
  TTF_SetFontDirection(face.ttf, TTF_DIRECTION_LTR);
  SDL_Surface* drawn = TTF_RenderUTF8_Blended(face.ttf, run.text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!drawn) return {nullptr, 0};
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  return {rgba, TTF_FontAscent(face.ttf)};
}

void Blit(const SDL_Surface& from, Bitmap& to, int x0, int y0) {
  const auto* src = static_cast<const uint8_t*>(from.pixels);
  for (int y = 0; y < from.h; ++y) {
    const int ty = to.height - 1 - (y0 + y);  // surfaces run top-down, bitmaps bottom-up
    if (ty < 0 || ty >= to.height) continue;
    for (int x = 0; x < from.w; ++x) {
      const int tx = x0 + x;
      if (tx < 0 || tx >= to.width) continue;
      const uint8_t* s = src + static_cast<size_t>(y) * from.pitch + x * 4;
      uint8_t* d = &to.rgba[(static_cast<size_t>(ty) * to.width + tx) * 4];
      if (s[3] > d[3]) std::memcpy(d, s, 4);  // runs touch only at their edges
    }
  }
}

}  // namespace

Bitmap Font::Impl::rasterise(std::string_view text, int pixelSize) {
  std::vector<DrawnRun> drawn;
  int width = 0, ascent = 0, descent = 0;
  for (const auto& run : detail::SplitRuns(*owner, text)) {
    DrawnRun d = DrawRun(faces[run.face], run, pixelSize);
    if (!d.surface) continue;
    width += d.surface->w;
    ascent = std::max(ascent, d.ascent);
    descent = std::max(descent, d.surface->h - d.ascent);
    drawn.push_back(d);
  }
  Bitmap bitmap(width, ascent + descent);
  int x = 0;
  for (const auto& d : drawn) {
    Blit(*d.surface, bitmap, x, ascent - d.ascent);
    x += d.surface->w;
    SDL_FreeSurface(d.surface);
  }
  return bitmap;
}

}  // namespace engine
