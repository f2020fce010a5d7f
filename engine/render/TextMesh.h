#pragma once
// Text standing in the world, in the object's local x-y plane, read from its -z side.
// The picture of the text comes from the rasteriser the UI layer installs.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

/// Makes an RGBA image (white text on transparent) of `text` in `font` at `pixelSize`.
using TextRasterizer = std::function<TexturePtr(std::string_view text, std::string_view font, int pixelSize)>;
/// Installs the rasteriser every text mesh uses; without one text meshes draw nothing.
void setTextRasterizer(TextRasterizer rasterizer);

class TextMesh : public Component {
 public:
  const std::string& text() const { return text_; }
  void setText(std::string text);
  const std::string& font() const { return font_; }
  void setFont(std::string font);
  /// Pixel size the text is rasterised at.
  int fontSize() const { return fontSize_; }
  void setFontSize(int pixels);
  /// World units per rasterised pixel.
  float characterSize() const { return characterSize_; }
  void setCharacterSize(float units) { characterSize_ = units; }
  Vec4 color() const { return color_; }
  void setColor(Vec4 color) { color_ = color; }

  /// The rasterised image of the current text, made when first asked for after a change; nullptr
  /// without a rasteriser or for empty text.
  const TexturePtr& image();

  void OnEnable() override;
  void OnDisable() override;

 private:
  std::string text_;
  std::string font_;
  int fontSize_ = 32;
  float characterSize_ = 0.05f;
  Vec4 color_{1.0f};
  TexturePtr image_;
  bool dirty_ = true;
};

}  // namespace engine
