#pragma once
// A one-line label: one quad per glyph, drawn from the font's atlas. It is shaped again only when
// its text, font or pixel size changes.
#include <memory>
#include <string>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  const std::string& text() const { return text_; }
  /// Sets the shown text; the same text again changes nothing.
  void setText(std::string text);
  const std::shared_ptr<Font>& font() const { return font_; }
  void setFont(std::shared_ptr<Font> font);
  int fontSize() const { return fontSize_; }
  /// Size in canvas units (the pixel size follows the canvas scale).
  void setFontSize(int size);
  TextAnchor alignment = TextAnchor::MiddleCenter;

  /// The shaped text at the current pixel size (shaped on demand); empty for no text or font.
  const TextLine& line();
  void buildQuads(std::vector<UiQuad>& out, float alpha) override;

 private:
  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 24;
  TextLine line_;
  int linePixelSize_ = 0;
  bool dirty_ = true;
};

}  // namespace engine
