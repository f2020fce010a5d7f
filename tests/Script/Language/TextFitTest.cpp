// Every text of the shipped table drawn with the game's fonts, in the font a label uses for each
// language: no missing-glyph box anywhere, and the widest text of each language within its box.
#include <gtest/gtest.h>

#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "Script/Language/lang.h"
#include "engine/platform/Assets.h"
#include "engine/ui/Font.h"
#include "engine/ui/detail/TextShaper.h"

using engine::Font;

namespace {

// The boxes the interface lays its texts out in, in units of the 1280 x 720 reference canvas,
// where a unit is a pixel. Buttons, titles and banners get one line of 520 units; the mode
// descriptions and the hints are sentences across the screen, with 90 units left on either side.
constexpr int kHudFontSize = 32;
constexpr int kLabelWidth = 520;
constexpr int kSentenceWidth = 1100;
// What replaces "{0}" on the ad card: its countdown in whole seconds.
constexpr const char* kCountdown = "5";

bool IsSentence(const std::string& id) { return id.ends_with("_description") || id.starts_with("hint_"); }

// The language names read the same in every column and name each language in its own script, so
// they are drawn in the other languages' font in every language, never through a label's english
// font, which has no Hangul, Han or Devanagari.
bool IsLanguageName(const std::string& id) { return id.starts_with("language_name_"); }

const std::shared_ptr<Font>& FontOfLabel(int language, const std::string& id) {
  static const std::shared_ptr<Font> english = Font::english(), other = Font::otherLanguages();
  return language == 0 && !IsLanguageName(id) ? english : other;
}

std::string Shown(std::string text) {
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, kCountdown);
  return text;
}

struct Widest {
  int width = 0;
  std::string id;
};

TEST(TextFit, EveryTextDrawsWithRealGlyphsAndTheWidestOfEachLanguageFitsItsBox) {
  ASSERT_EQ(Font::otherLanguages()->faceCount(), 3u) << "fonts-noto-core and fonts-noto-cjk must be installed";
  const std::string file = std::get<std::string>(engine::Assets::readText("texts.json", 1u << 20));
  auto json = nlohmann::json::parse(file);
  auto table = std::get<std::vector<lang>>(ReadTextTable(file, "texts.json"));
  ASSERT_FALSE(table.empty());
  ASSERT_EQ(json.size(), table.size());

  engine::TextLine line;
  for (int l = 0; l < lang::kLanguageCount; ++l) {
    Widest label, sentence;
    for (size_t i = 0; i < table.size(); ++i) {
      const std::string id = json[i]["id"];
      const std::string text = Shown(*table[i].inLanguage(l));
      Font& font = *FontOfLabel(l, id);
      for (char32_t c : engine::detail::DecodeUtf8(text)) {
        EXPECT_TRUE(font.hasGlyph(c)) << id << " language " << l << " U+" << std::hex << uint32_t(c);
      }
      font.layout(text, kHudFontSize, line);
      int width = line.width;
      Widest& widest = IsSentence(id) ? sentence : label;
      if (width > widest.width) widest = {width, id};
    }
    std::cout << "language " << l << ": widest label " << label.width << " (" << label.id << "), widest sentence "
              << sentence.width << " (" << sentence.id << ")\n";
    EXPECT_LE(label.width, kLabelWidth) << "language " << l << ", " << label.id;
    EXPECT_LE(sentence.width, kSentenceWidth) << "language " << l << ", " << sentence.id;
  }
}

}  // namespace
