#pragma once
// The font stack's insides, shared by the font, the shaper and the rasteriser.
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/Font.h"

namespace engine {

struct Font::Impl {
  static constexpr int kMaxPixelSize = 512;
  struct Face {
    FontFace file;
    TTF_Font* ttf;
  };
  using Key = std::pair<std::string, int>;

  explicit Impl(std::vector<FontFace> wanted);
  ~Impl();
  bool faceHas(size_t face, char32_t cp) const;
  /// One line of text drawn face run by face run onto a shared baseline.
  Bitmap rasterise(std::string_view text, int pixelSize);
  void pruneCache();

  const Font* owner = nullptr;
  std::vector<Face> faces;
  std::map<Key, std::weak_ptr<const Bitmap>, std::less<>> cache;
  size_t pruneAt = 64;
  uint64_t rasterCount = 0;
  bool ttfStarted = false;
};

}  // namespace engine
