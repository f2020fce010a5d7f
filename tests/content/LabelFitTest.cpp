// Every text of the table in every language, measured in the labels that really show it: each
// label of every screen, its own rectangle and font size, in the font it takes for the language.
// A label on a screen added later is measured too; a text no label shows must be named below.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Script/GUI/DeviceHint.h"
#include "Script/Language/Language.h"
#include "Script/Language/TextReader.h"
#include "Script/Records/AchievementList.h"
#include "Script/Records/Leaderboard.h"
#include "content/TextCodes.h"
#include "content/Tuning.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/detail/TextShaper.h"
#include "tests/content/Screens.h"

namespace {

using engine::Font;

// Labels that show texts of the table without a reader of their own: the ad card's lines. The
// countdown's line says how to close the card once it may be closed.
const std::map<std::string, std::vector<int>> kCardLines = {
    {"Advertisement", {content::kTextAdvertisement}},
    {"Countdown", {content::kTextSkipIn, content::kTextCloseHintKeys, content::kTextCloseHintPad}},
    {"Reward", {content::kTextRewardCoins}},
    {"CloseCaption", {content::kTextClose}}};
// Labels switched to other entries as they show one thing or another: the toast names whichever
// achievement unlocked, the leaderboard's result column is headed by score or time, a kept replay
// shows its mode or why it cannot be played.
std::map<std::string, std::vector<int>> SwitchedLabels() {
  std::vector<int> names;
  for (int i = 0; i < kAchievementCount; ++i) names.push_back(content::kTextFirstAchievementName + i);
  return {{"AchievementNote/Name", names},
          {"ResultHeading", {content::kTextScore, content::kTextTime}},
          {"ReplayMode", {content::kTextSearchAndDestroy, content::kTextSurvival}},
          {"ReplayStatus", {content::kTextUnreadable, content::kTextOtherVersion, content::kTextOtherContent}}};
}
// The language buttons name each language in its own script, whatever language is chosen.
constexpr const char* kLanguageName = "LanguageName";
// Texts of the table that no screen shows (yet).
const std::set<int> kShownNowhere = {4 /* selected */, 7 /* coins */, 32 /* level */};

// The largest number a text shows in place of "{0}".
int LargestNumber(int code) {
  if (code == content::kTextSkipIn) return static_cast<int>(engine::LocalAdService::kRewardedSeconds);
  if (code == content::kTextNewPlace) return Leaderboard::kPlaces;
  if (code == content::kTextCoinsMissing) {
    int price = 0;
    for (const content::GarageCar& car : content::GameTuning().garage) price = std::max(price, car.price);
    return price;
  }
  ADD_FAILURE() << "text " << code << " shows a number: say here how large it can be";
  return 0;
}

std::string Shown(const lang& entry, int code, int language) {
  std::string text = *entry.inLanguage(language);
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(LargestNumber(code)));
  return text;
}

// A label and the texts it can show.
struct Label {
  engine::Text* text;
  std::string where;
  std::vector<int> codes;
  bool ownScript = false;  // a language name: the same text in every language, in the other font
};

std::vector<Label> LabelsOf(test::GameScreens& screens, const std::string& screen) {
  std::vector<Label> labels;
  for (engine::Canvas* canvas : screens.canvases()) {
    std::vector<engine::Text*> texts;
    canvas->gameObject().getComponentsInChildren(texts, true);
    for (engine::Text* text : texts) {
      const std::string& name = text->gameObject().name();
      Label label{text, screen + ": " + name, {}};
      if (auto* reader = text->gameObject().getComponent<TextReader>()) label.codes.push_back(reader->textCode);
      // A hint shows the text for each device, whichever the player uses.
      if (auto* hint = text->gameObject().getComponent<DeviceHint>()) {
        label.codes = {hint->TouchText, hint->KeyboardText, hint->GamepadText};
      }
      if (auto line = kCardLines.find(name); line != kCardLines.end()) label.codes = line->second;
      const engine::Transform* parent = text->gameObject().transform().parent();
      const std::string path = parent ? parent->gameObject().name() + "/" + name : name;
      for (const auto& [switched, codes] : SwitchedLabels()) {
        if (switched == name || switched == path) label.codes.insert(label.codes.end(), codes.begin(), codes.end());
      }
      if (name.starts_with(kLanguageName)) {
        label.codes.push_back(content::kTextFirstLanguageName +
                              std::stoi(name.substr(std::string(kLanguageName).size())));
        label.ownScript = true;
      }
      if (!label.codes.empty()) labels.push_back(label);
    }
  }
  return labels;
}

// The screens that hold every label: the title, the menu with its closed panels, both play
// screens with theirs, the ad card and the replay bar.
const char* const kScreensWithEveryLabel[] = {"title",    "menu",           "search and destroy",
                                              "survival", "rewarded video", "replay bar"};

TEST(LabelFit, EveryTextFitsEveryLabelThatShowsItInEveryLanguageWithRealGlyphs) {
  ASSERT_EQ(Font::otherLanguages()->faceCount(), 3u) << "fonts-noto-core and fonts-noto-cjk must be installed";
  std::set<int> measured;
  size_t tableSize = 0;
  std::map<std::string, std::set<int>> fitted;  // label -> languages it had to shrink or wrap in
  for (const test::GameScreens::Screen& screen : test::GameScreens::All()) {
    if (std::find(std::begin(kScreensWithEveryLabel), std::end(kScreensWithEveryLabel), screen.name) ==
        std::end(kScreensWithEveryLabel)) {
      continue;
    }
    test::GameScreens screens;
    screen.open(screens);
    ASSERT_TRUE(Language::Instant);
    const std::vector<lang>& table = Language::Instant->Texts;
    tableSize = table.size();
    // The reference window, then the smallest, where the text is drawn with the fewest pixels.
    for (auto [width, height] : {std::pair{1280, 720}, std::pair{640, 480}}) {
      screens.resize(width, height);
      for (const Label& label : LabelsOf(screens, screen.name)) {
        for (int code : label.codes) {
          ASSERT_GE(code, 0);
          ASSERT_LT(code, static_cast<int>(table.size())) << label.where;
          measured.insert(code);
          for (int language = 0; language < lang::kLanguageCount; ++language) {
            const std::string text = Shown(table[static_cast<size_t>(code)], code, language);
            const auto& font = language == 0 && !label.ownScript ? Font::english() : Font::otherLanguages();
            for (char32_t c : engine::detail::DecodeUtf8(text)) {
              EXPECT_TRUE(font->hasGlyph(c)) << label.where << ", language " << language << ": U+" << std::hex
                                             << static_cast<uint32_t>(c) << " draws a missing-glyph box";
            }
            label.text->setFont(font);
            label.text->setText(text);
            const engine::TextLayout& layout = label.text->layout();
            EXPECT_FALSE(layout.overflows) << label.where << " at " << width << " x " << height << ", language "
                                           << language << ": \"" << text << "\" does not fit";
            if (layout.fitted()) fitted[label.where].insert(language);
          }
        }
      }
    }
  }
  for (int code = 0; code < static_cast<int>(tableSize); ++code) {
    EXPECT_TRUE(measured.contains(code) || kShownNowhere.contains(code))
        << "no label shows text " << code << ": give it one, or name it as shown nowhere";
  }
  for (const auto& [where, languages] : fitted) {
    std::cout << where << " is fitted in language";
    for (int l : languages) std::cout << ' ' << l;
    std::cout << '\n';
  }
}

}  // namespace
