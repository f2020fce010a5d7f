#include "engine/ui/Font.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/core/Log.h"
#include "engine/ui/detail/FontImpl.h"

namespace engine {

namespace {

constexpr int kOpenSize = 32;  // faces are resized per call; this only opens them

void WarnMissingOnce(const FontFace& face) {
  static std::mutex mutex;
  static std::set<std::string> warned;
  std::lock_guard lock(mutex);
  if (!warned.insert(face.path).second) return;
  LogWarning("font file " + face.path + " is missing; install the Debian package " + face.package +
             " (or point SIREN_FONT_DIR at a folder holding it); text falls back to the other fonts");
}

}  // namespace

Font::Impl::Impl(std::vector<FontFace> wanted) {
  if (TTF_Init() != 0) {  // counted: every stack starts and stops the library once
    LogWarning(std::string("text rendering unavailable: ") + TTF_GetError());
    return;
  }
  ttfStarted = true;
  for (auto& face : wanted) {
    if (!std::filesystem::exists(face.path)) {
      WarnMissingOnce(face);
      continue;
    }
    TTF_Font* ttf = TTF_OpenFontIndex(face.path.c_str(), kOpenSize, face.index);
    if (!ttf) {
      LogWarning("cannot open font " + face.path + ": " + TTF_GetError());
      continue;
    }
    faces.push_back({std::move(face), ttf});
  }
}

Font::Impl::~Impl() {
  for (auto& f : faces) TTF_CloseFont(f.ttf);
  if (ttfStarted) TTF_Quit();
}

bool Font::Impl::faceHas(size_t face, char32_t cp) const {
  return TTF_GlyphIsProvided32(faces[face].ttf, static_cast<Uint32>(cp)) != 0;
}

Font::Font(std::vector<FontFace> faces) : impl_(std::make_unique<Impl>(std::move(faces))) { impl_->owner = this; }
Font::~Font() = default;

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

std::shared_ptr<const Bitmap> Font::render(std::string_view text, int pixelSize) {
  pixelSize = std::clamp(pixelSize, 1, Impl::kMaxPixelSize);
  Impl::Key key{std::string(text), pixelSize};
  auto& slot = impl_->cache[key];
  if (auto alive = slot.lock()) return alive;
  auto made = std::make_shared<const Bitmap>(impl_->rasterise(text, pixelSize));
  ++impl_->rasterCount;
  slot = made;
  impl_->pruneCache();
  return made;
}

void Font::Impl::pruneCache() {
  if (cache.size() < pruneAt) return;
  std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
  pruneAt = std::max<size_t>(64, cache.size() * 2);
}

}  // namespace engine
