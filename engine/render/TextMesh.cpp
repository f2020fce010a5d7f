#include "engine/render/TextMesh.h"

#include <algorithm>

#include "engine/render/RenderSystem.h"

namespace engine {

namespace {
// The ui layer's text drawing, wired in by every UiSystem and the same for every engine.
TextRasterizer& rasterizer() {
  static TextRasterizer r;
  return r;
}
}  // namespace

void setTextRasterizer(TextRasterizer r) { rasterizer() = std::move(r); }

void TextMesh::setText(std::string text) {
  dirty_ |= text != text_;
  text_ = std::move(text);
}

void TextMesh::setFont(std::string font) {
  dirty_ |= font != font_;
  font_ = std::move(font);
}

void TextMesh::setFontSize(int pixels) {
  pixels = std::max(pixels, 1);
  dirty_ |= pixels != fontSize_;
  fontSize_ = pixels;
}

const TexturePtr& TextMesh::image() {
  if (dirty_) {
    image_ = text_.empty() || !rasterizer() ? nullptr : rasterizer()(text_, font_, fontSize_);
    dirty_ = false;
  }
  return image_;
}

void TextMesh::OnEnable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->add(*this);
}

void TextMesh::OnDisable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->remove(*this);
}

}  // namespace engine
