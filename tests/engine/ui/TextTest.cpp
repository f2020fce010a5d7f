// Shaped text in the twelve interface languages, the font stack's fallback and the label cache.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/TextShaper.h"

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

}  // namespace

TEST(Text, SamplesRenderWithRealGlyphsNotMissingBoxes) {
  auto font = Font::otherLanguages();
  ASSERT_EQ(font->faceCount(), 3u) << "fonts-noto-core and fonts-noto-cjk must be installed";
  for (const char* sample : {"Xin chào", "Tiếng Việt", "안녕하세요", "你好", "繁體中文", "नमस्ते", "Привет", "Türkçe"}) {
    SCOPED_TRACE(sample);
    const std::u32string cps = detail::DecodeUtf8(sample);
    for (char32_t cp : cps) EXPECT_TRUE(IsSpace(cp) || font->hasGlyph(cp)) << "U+" << std::hex << uint32_t(cp);

    // The private-use code point has no glyph anywhere, so it draws the missing-glyph box.
    std::string boxes;
    for (size_t i = 0; i < cps.size(); ++i) detail::AppendUtf8(boxes, U'\U000F0000');
    auto text = font->render(sample, 32);
    auto missing = font->render(boxes, 32);
    EXPECT_GT(InkedPixels(*text), 40);
    EXPECT_NE(text->rgba, missing->rgba);
  }
}

TEST(Text, FallbackSplitsRunsByFaceAndScript) {
  auto font = Font::otherLanguages();
  const auto runs = detail::SplitRuns(*font, "OK 你好 नमस्ते");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].face, 0u);  // Noto Sans keeps the Latin and the space after it
  EXPECT_EQ(runs[1].face, 1u);
  EXPECT_EQ(runs[1].script, "Hani");
  EXPECT_EQ(runs[2].face, 2u);
  EXPECT_EQ(runs[2].script, "Deva");
}

TEST(Text, DevanagariConjunctShapesToFewerGlyphsThanCodePoints) {
  auto font = Font::otherLanguages();
  for (const char* conjunct : {"क्ष", "स्ते", "त्र"}) {
    const auto runs = detail::SplitRuns(*font, conjunct);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_LT(detail::ShapedGlyphCount(*font, runs[0]), int(detail::DecodeUtf8(conjunct).size())) << conjunct;
  }
}

TEST(Text, MalformedUtf8AndMissingFilesNeverCrash) {
  EXPECT_EQ(detail::DecodeUtf8("a\xC3"), U"a\uFFFD");
  EXPECT_EQ(detail::DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a lone surrogate
  Font none({{"/nonexistent/NotoSans-Regular.ttf", 0, "fonts-noto-core"}});
  EXPECT_EQ(none.faceCount(), 0u);
  auto bitmap = none.render("Hello", 24);
  EXPECT_EQ(bitmap->width, 0);
  EXPECT_GT(Font::english()->render("\xFF\xFE", 24)->width, 0);  // replacement glyphs
}

TEST(Text, LabelIsRasterisedOnlyWhenTextFontOrSizeChanges) {
  uitest::UiFixture f;
  auto font = std::make_shared<Font>(std::vector<FontFace>{
      {Font::fontPath("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"), 0, "fonts-noto-core"}});
  Text& label = f.element("Label", {300, 60}).addComponent<Text>();
  label.setFont(font);
  label.setText("Score");
  const Bitmap* first = label.bitmap();
  EXPECT_EQ(font->rasterCount(), 1u);
  for (int i = 0; i < 3; ++i) {
    label.setText("Score");
    f.ui->buildQuads();
  }
  EXPECT_EQ(label.bitmap(), first);
  EXPECT_EQ(font->rasterCount(), 1u);

  label.setText("Best");
  label.bitmap();
  EXPECT_EQ(font->rasterCount(), 2u);
  label.setFontSize(40);
  label.bitmap();
  EXPECT_EQ(font->rasterCount(), 3u);

  // A second label with the same text and size shares the first one's pixels.
  Text& twin = f.element("Twin", {300, 60}).addComponent<Text>();
  twin.setFont(font);
  twin.setFontSize(40);
  twin.setText("Best");
  EXPECT_EQ(twin.bitmap(), label.bitmap());
  EXPECT_EQ(font->rasterCount(), 3u);
}
