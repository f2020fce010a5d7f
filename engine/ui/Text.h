#pragma once
// A label: one quad per glyph, drawn from the font's atlas. A text too long for the label's
// rectangle is fitted: the font shrinks down to three quarters of its size, and where that is not
// enough and the rectangle is tall enough the text wraps onto two lines. It is shaped again only
// when its text, font, pixel size or rectangle changes.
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

/// The text as it is drawn: one or two lines at the pixel size that fits the label.
struct TextLayout {
  static constexpr int kMaxLines = 2;
  TextLine lines[kMaxLines];
  int lineCount = 0;
  /// The pixel size the label asks for (its font size at the canvas scale) and the one it got.
  int wantedPixelSize = 0;
  int pixelSize = 0;
  /// Even the smallest size on two lines leaves the rectangle.
  bool overflows = false;

  int width() const;
  int height() const;
  bool fitted() const { return pixelSize < wantedPixelSize || lineCount > 1; }
};

class Text : public Graphic {
 public:
  /// The smallest share of its font size a label shrinks to before it wraps or overflows.
  static constexpr float kMinFitScale = 0.75f;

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

  /// The shaped text fitted into the label's rectangle (shaped on demand); no lines for no text
  /// or font.
  const TextLayout& layout();
  void buildQuads(std::vector<UiQuad>& out, float alpha) override;

 private:
  bool fits() const;
  int nextGuess(int size) const;
  bool layOutOneLine(int pixelSize);
  bool layOutTwoLines(int pixelSize);
  void fitInto(int wantedPixelSize);

  std::string text_;
  std::shared_ptr<Font> font_;
  int fontSize_ = 24;
  TextLayout layout_;
  int boxWidth_ = 0;  // the rectangle in pixels the layout was fitted into
  int boxHeight_ = 0;
  bool dirty_ = true;
};

}  // namespace engine
