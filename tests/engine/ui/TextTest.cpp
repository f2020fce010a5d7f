// Shaped text in the twelve interface languages, the font stack's fallback and the glyph atlas.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Engine.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/detail/TextShaper.h"
#include "engine/ui/detail/WorldText.h"

using namespace engine;

namespace {

int InkedPixels(const Bitmap& b) {
  int n = 0;
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) n += b.alphaAt(x, y) > 128;
  }
  return n;
}

bool IsSpace(char32_t cp) { return cp == U' '; }

std::shared_ptr<Font> OwnNotoSans() {
  return std::make_shared<Font>(std::vector<FontFace>{
      {Font::fontPath("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"), 0, "fonts-noto-core"}});
}

}  // namespace

TEST(Text, SamplesRenderWithRealGlyphsNotMissingBoxes) {
  auto font = Font::otherLanguages();
  ASSERT_EQ(font->faceCount(), 3u) << "fonts-noto-core and fonts-noto-cjk must be installed";
  TextLine text, missing;
  for (const char* sample : {"Xin chào", "Tiếng Việt", "안녕하세요", "你好", "繁體中文", "नमस्ते", "Привет", "Türkçe"}) {
    SCOPED_TRACE(sample);
    const std::u32string cps = detail::DecodeUtf8(sample);
    for (char32_t cp : cps) EXPECT_TRUE(IsSpace(cp) || font->hasGlyph(cp)) << "U+" << std::hex << uint32_t(cp);

    // The private-use code point has no glyph anywhere, so it draws the missing-glyph box.
    std::string boxes;
    for (size_t i = 0; i < cps.size(); ++i) boxes += "\U000F0000";
    font->layout(sample, 32, text);
    font->layout(boxes, 32, missing);
    const Bitmap picture = detail::LinePicture(text);
    EXPECT_GT(InkedPixels(picture), 40);
    EXPECT_NE(picture.rgba, detail::LinePicture(missing).rgba);
  }
}

TEST(Text, FallbackSplitsRunsByFaceAndScript) {
  auto font = Font::otherLanguages();
  const std::string text = "OK 你好 नमस्ते";
  std::vector<detail::TextRun> runs;
  detail::SplitRuns(*font, text, runs);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].face, 0u);  // Noto Sans keeps the Latin and the space after it
  EXPECT_EQ(text.substr(runs[0].begin, runs[0].end - runs[0].begin), "OK ");
  EXPECT_EQ(runs[1].face, 1u);
  EXPECT_EQ(std::string(runs[1].script), "Hani");
  EXPECT_EQ(runs[2].face, 2u);
  EXPECT_EQ(std::string(runs[2].script), "Deva");
  EXPECT_EQ(runs[2].end, text.size());
}

TEST(Text, DevanagariConjunctShapesToFewerGlyphsThanCodePoints) {
  auto font = Font::otherLanguages();
  TextLine line;
  for (const char* conjunct : {"क्ष", "स्ते", "त्र"}) {
    font->layout(conjunct, 32, line);
    EXPECT_LT(line.glyphs.size(), detail::DecodeUtf8(conjunct).size()) << conjunct;
  }
}

TEST(Text, MalformedUtf8AndMissingFilesNeverCrash) {
  EXPECT_EQ(detail::DecodeUtf8("a\xC3"), U"a\uFFFD");
  EXPECT_EQ(detail::DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a lone surrogate
  Font none({{"/nonexistent/NotoSans-Regular.ttf", 0, "fonts-noto-core"}});
  EXPECT_EQ(none.faceCount(), 0u);
  TextLine line;
  none.layout("Hello", 24, line);
  EXPECT_EQ(line.width, 0);
  EXPECT_TRUE(line.glyphs.empty());
  Font::english()->layout("\xFF\xFE", 24, line);
  EXPECT_GT(line.width, 0);  // replacement glyphs
  EXPECT_EQ(line.glyphs.size(), 2u);
}

TEST(Text, EachGlyphIsRasterisedOncePerSizeAndTextChangesReuseIt) {
  uitest::UiFixture f;
  auto font = OwnNotoSans();
  Text& label = f.element("Label", {300, 60}).addComponent<Text>();
  label.setFont(font);
  label.setText("Score 1234");
  f.ui->buildQuads();
  EXPECT_EQ(font->rasterCount(), 10u);  // the space too: it is looked up once, and has no ink
  for (const char* text : {"Score 4321", "Score 1234", "Sore 13", "Score 1234"}) {
    label.setText(text);
    f.ui->buildQuads();
  }
  EXPECT_EQ(font->rasterCount(), 10u);
  EXPECT_EQ(label.layout().lines[0].glyphs.size(), 9u);

  label.setText("Best");  // B, s and t are new
  f.ui->buildQuads();
  EXPECT_EQ(font->rasterCount(), 13u);
  label.setFontSize(40);  // another size, other pictures
  f.ui->buildQuads();
  EXPECT_EQ(font->rasterCount(), 17u);

  // A second label in the same font and size draws from the same pictures.
  Text& twin = f.element("Twin", {300, 60}).addComponent<Text>();
  twin.setFont(font);
  twin.setFontSize(40);
  twin.setText("Best");
  f.ui->buildQuads();
  EXPECT_EQ(font->rasterCount(), 17u);
  ASSERT_EQ(twin.layout().lines[0].glyphs.size(), 4u);
  EXPECT_EQ(twin.layout().lines[0].glyphs[0].page, label.layout().lines[0].glyphs[0].page);
}

// Where the ink of labels lay when each label was one rasterised image of its whole line: the
// glyph quads must put it there too, to a pixel.
TEST(Text, GlyphQuadsPutTheInkWhereTheLineImageHadIt) {
  struct Case {
    const char* text;
    int size;
    TextAnchor alignment;
    bool otherLanguages;
    int inkMinX, inkMinY, inkMaxX, inkMaxY;
  };
  const Case cases[] = {
      {"Score 1234", 32, TextAnchor::MiddleCenter, false, 320, 287, 480, 310},
      {"Time 01:59", 40, TextAnchor::UpperLeft, false, 150, 297, 352, 326},
      {"你好 नमस्ते OK", 30, TextAnchor::MiddleRight, true, 469, 285, 649, 315},
      {"Game over", 48, TextAnchor::LowerCenter, false, 280, 274, 522, 308},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uitest::UiFixture f;
    Text& label = f.element("Label", {500, 80}).addComponent<Text>();
    label.setFont(c.otherLanguages ? Font::otherLanguages() : Font::english());
    label.setFontSize(c.size);
    label.setText(c.text);
    label.alignment = c.alignment;
    const Bitmap screen = uitest::Paint(f.ui->buildQuads(), 800, 600);
    int minX = 800, minY = 600, maxX = -1, maxY = -1;
    for (int y = 0; y < screen.height; ++y) {
      for (int x = 0; x < screen.width; ++x) {
        if (screen.alphaAt(x, y) == 0) continue;
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
      }
    }
    EXPECT_NEAR(minX, c.inkMinX, 1);
    EXPECT_NEAR(minY, c.inkMinY, 1);
    EXPECT_NEAR(maxX, c.inkMaxX, 1);
    EXPECT_NEAR(maxY, c.inkMaxY, 1);
  }
}

TEST(WorldText, TextMeshesDrawWithTheUiFontsInEveryScript) {
  Engine engine;
  engine.addSystem(std::make_unique<UiSystem>());  // installs the rasteriser
  auto& sign = engine.world().create("Sign").addComponent<TextMesh>();
  sign.setFontSize(40);
  for (const char* text :
       {"Police", "\xe8\xad\xa6\xe5\xaf\x9f", "\xe0\xa4\xaa\xe0\xa5\x81\xe0\xa4\xb2\xe0\xa4\xbf\xe0\xa4\xb8"}) {
    sign.setText(text);
    const TexturePtr& image = sign.image();
    ASSERT_TRUE(image) << text;
    int inked = 0;
    for (size_t i = 3; i < image->pixels().size(); i += 4) inked += image->pixels()[i] > 128;
    EXPECT_GT(inked, 40) << text;
    EXPECT_GE(image->height(), 40) << text;
  }
  // Rows count from the bottom, as the renderer maps them: a T is widest near its top.
  sign.setText("T");
  const Texture& t = *sign.image();
  int widestRow = 0, widest = 0;
  for (int y = 0; y < t.height(); ++y) {
    int inked = 0;
    for (int x = 0; x < t.width(); ++x) inked += t.pixels()[(static_cast<size_t>(y) * t.width() + x) * 4 + 3] > 128;
    if (inked > widest) widest = inked, widestRow = y;
  }
  EXPECT_GT(widestRow, t.height() / 2);
  sign.setText("");
  EXPECT_FALSE(sign.image());
}

// A text too long for its label shrinks first, down to three quarters of its size, then wraps onto
// two lines where the label is tall enough; what is drawn never leaves the label.
TEST(Text, ALongTextShrinksThenWrapsAndStaysInsideItsLabel) {
  struct Case {
    const char* text;
    Vec2 box;
    bool otherLanguages;
    int lines;
    bool shrunk;
    bool overflows;
  };
  const Case cases[] = {
      {"Play", {200, 40}, false, 1, false, false},
      {"Regarder une video", {200, 40}, false, 1, true, false},              // a little too wide: only smaller
      {"Regarder une vidéo (+20 pièces)", {200, 40}, false, 1, true, true},  // two lines need 2 x 33
      {"Regarder une vidéo (+20 pièces)", {240, 80}, false, 2, false, false},
      {"看视频看视频看视频看视频（+20金币）", {200, 80}, true, 2, true, false},  // no spaces: breaks between ideographs
      {"Entschuldigungsbestätigung", {200, 80}, false, 1, true, true},           // one word has nowhere to break
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    uitest::UiFixture f;  // 800 x 600 at its reference size: one unit is one pixel
    GameObject& element = f.element("Label", c.box);
    Text& label = element.addComponent<Text>();
    label.setFont(c.otherLanguages ? Font::otherLanguages() : Font::english());
    label.setFontSize(24);
    label.setText(c.text);
    const TextLayout& fitted = label.layout();
    EXPECT_EQ(fitted.lineCount, c.lines);
    EXPECT_EQ(fitted.wantedPixelSize, 24);
    EXPECT_EQ(fitted.pixelSize < 24, c.shrunk) << fitted.pixelSize;
    EXPECT_GE(fitted.pixelSize, 18);
    EXPECT_EQ(fitted.overflows, c.overflows);
    if (c.overflows) continue;
    EXPECT_LE(fitted.width(), c.box.x);
    EXPECT_LE(fitted.height(), c.box.y);
    const Rect inside = element.getComponent<RectTransform>()->worldRect();
    for (const UiQuad& q : f.ui->buildQuads()) {
      for (Vec2 corner : q.corners) EXPECT_TRUE(inside.contains(corner)) << corner.x << ", " << corner.y;
    }
  }
}

TEST(Text, AWiderLabelTakesTheFullSizeBackAndTwoLinesStackTopDown) {
  uitest::UiFixture f;
  GameObject& element = f.element("Label", {200, 80});
  Text& label = element.addComponent<Text>();
  label.setFont(Font::english());
  label.setFontSize(24);
  label.setText("Regarder une vidéo (+20 pièces)");
  ASSERT_EQ(label.layout().lineCount, 2);
  // The first line ("Regarder une vidéo") is drawn above the second.
  const std::vector<UiQuad>& quads = f.ui->buildQuads();
  ASSERT_FALSE(quads.empty());
  EXPECT_GT(quads.front().corners[0].y, quads.back().corners[0].y);
  element.getComponent<RectTransform>()->sizeDelta = {600, 80};
  EXPECT_EQ(label.layout().lineCount, 1);
  EXPECT_FALSE(label.layout().fitted());
}
