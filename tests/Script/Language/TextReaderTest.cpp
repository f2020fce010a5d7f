// Localized labels in a hand-built menu: the language object with a small table of its own, UI
// labels and a 3D text, refreshed by the real language buttons of the main menu.
#include <gtest/gtest.h>

#include <string>

#include "Script/GUI/MainMenu.h"
#include "Script/Language/Language.h"
#include "Script/Language/TextReader.h"
#include "engine/core/Engine.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "tests/support/ScriptWorld.h"

using engine::Font;
using engine::GameObject;
using engine::Prefs;

namespace {

constexpr int kEnglish = 0;
constexpr int kKorean = 2;
constexpr int kChinese = 6;
constexpr int kNoLanguage = 12;

std::string In(const std::string& stem, int language) { return stem + "/" + std::to_string(language); }

// Each column holds its own language index, so a label shows which column it read.
lang Entry(const std::string& stem) {
  auto in = [&stem](int language) { return In(stem, language); };
  return {in(0), in(1), in(2), in(3), in(4), in(5), in(6), in(7), in(8), in(9), in(10), in(11)};
}

class LabelScene {
 public:
  LabelScene() {
    Prefs::SetInt("LanguageSet", 1);  // no location lookup here
    GameObject& holder = world.world().create("Language");
    holder.setTag("Language");
    language = &holder.addComponent<Language>();
    language->Texts = {Entry("Play"), Entry("Garage"), Entry("{0} more coins")};
    menu = &world.world().create("Menu").addComponent<MainMenu>();
  }

  // A label found by the language buttons (tag "Texts"), its reader created with it.
  engine::Text& uiLabel(int textCode, GameObject* panel = nullptr) {
    GameObject& object = world.world().create("Label", panel ? &panel->transform() : nullptr);
    object.setTag("Texts");
    engine::World::BuildScope scope(world.world());
    auto& text = object.addComponent<engine::Text>();
    text.setText("as built");
    auto& reader = object.addComponent<TextReader>();
    reader.textCode = textCode;
    reader.myText = &text;
    return text;
  }

  engine::TextMesh& worldLabel(int textCode) {
    GameObject& object = world.world().create("Sign");
    object.setTag("Texts");
    engine::World::BuildScope scope(world.world());
    auto& mesh = object.addComponent<engine::TextMesh>();
    mesh.setFont("road sign");
    auto& reader = object.addComponent<TextReader>();
    reader.textCode = textCode;
    reader.isUI = false;
    reader.myMesh = &mesh;
    return mesh;
  }

  test::ScriptWorld world;
  Language* language;
  MainMenu* menu;  // only its language buttons are pressed
};

TEST(TextReader, AUiLabelShowsItsColumnInTheEnglishFontAtZeroAndTheOtherFontElsewhere) {
  LabelScene scene;
  engine::Text& label = scene.uiLabel(1);
  EXPECT_EQ(label.text(), In("Garage", kEnglish));
  EXPECT_EQ(label.font(), Font::english());

  scene.menu->LanguageBtn(kChinese);
  EXPECT_EQ(label.text(), In("Garage", kChinese));
  EXPECT_EQ(label.font(), Font::otherLanguages());
  scene.menu->LanguageBtn(kEnglish);
  EXPECT_EQ(label.text(), In("Garage", kEnglish));
  EXPECT_EQ(label.font(), Font::english());

  // Every other column in the order of the language index, all in the one font stack.
  for (int l = 1; l < lang::kLanguageCount; ++l) {
    scene.menu->LanguageBtn(l);
    EXPECT_EQ(label.text(), In("Garage", l));
    EXPECT_EQ(label.font(), Font::otherLanguages()) << l;
  }
}

TEST(TextReader, ATextInTheWorldSwitchesTextButKeepsItsFont) {
  LabelScene scene;
  engine::TextMesh& sign = scene.worldLabel(0);
  for (int l : {kEnglish, kChinese, kEnglish, kKorean}) {
    scene.menu->LanguageBtn(l);
    EXPECT_EQ(sign.text(), In("Play", l));
    EXPECT_EQ(sign.font(), "road sign");
  }
}

TEST(TextReader, ALabelInAClosedPanelShowsTheNewLanguageWhenThePanelOpens) {
  LabelScene scene;
  GameObject& shown = scene.world.world().create("Settings");
  engine::Text& seen = scene.uiLabel(0, &shown);
  shown.setActive(false);
  GameObject& neverShown = scene.world.world().create("Mode select");
  neverShown.setActive(false);
  engine::Text& unseen = scene.uiLabel(1, &neverShown);

  scene.menu->LanguageBtn(kKorean);
  EXPECT_EQ(seen.text(), In("Play", kEnglish)) << "the buttons reach active labels only";
  EXPECT_EQ(unseen.text(), "as built");
  shown.setActive(true);
  neverShown.setActive(true);
  EXPECT_EQ(seen.text(), In("Play", kKorean));
  EXPECT_EQ(seen.font(), Font::otherLanguages());
  EXPECT_EQ(unseen.text(), In("Garage", kKorean));
  EXPECT_EQ(unseen.font(), Font::otherLanguages());
}

TEST(TextReader, ALanguageOutsideTheTwelveKeepsEveryLabelAsItWas) {
  LabelScene scene;
  GameObject& panel = scene.world.world().create("Settings");
  engine::Text& label = scene.uiLabel(0);
  engine::Text& inPanel = scene.uiLabel(1, &panel);
  engine::TextMesh& sign = scene.worldLabel(0);
  scene.menu->LanguageBtn(kChinese);
  panel.setActive(false);

  for (int outside : {kNoLanguage, -1}) {
    scene.menu->LanguageBtn(outside);
    panel.setActive(true);
    panel.setActive(false);
    EXPECT_EQ(label.text(), In("Play", kChinese)) << outside;
    EXPECT_EQ(label.font(), Font::otherLanguages());
    EXPECT_EQ(inPanel.text(), In("Garage", kChinese));
    EXPECT_EQ(sign.text(), In("Play", kChinese));
  }
  // A label made while the index is outside keeps what the scene gave it.
  EXPECT_EQ(scene.uiLabel(0).text(), "as built");
}

// The sound switch's caption changes entry, and the garage's coin message shows a count.
TEST(TextReader, ALabelSwitchedToAnotherEntryOrCountKeepsItAcrossLanguages) {
  LabelScene scene;
  engine::Text& label = scene.uiLabel(0);
  TextReader& reader = *label.gameObject().getComponent<TextReader>();
  reader.SetTextCode(2);
  EXPECT_EQ(label.text(), In("0 more coins", kEnglish));
  reader.SetNumber(35);
  EXPECT_EQ(label.text(), In("35 more coins", kEnglish));
  scene.menu->LanguageBtn(kKorean);
  EXPECT_EQ(label.text(), In("35 more coins", kKorean));
  reader.SetTextCode(1);
  EXPECT_EQ(label.text(), In("Garage", kKorean)) << "a text without a place for the count shows none";
}

TEST(TextReader, ACodeOutsideTheTableLeavesTheLabelAsItWas) {
  LabelScene scene;
  for (int code : {3, -1, 1000}) {
    engine::Text& label = scene.uiLabel(code);
    scene.menu->LanguageBtn(kChinese);
    EXPECT_EQ(label.text(), "as built") << code;
    EXPECT_EQ(label.font(), nullptr);
  }
  // A table that failed to load has no entry for any code.
  scene.language->Texts.clear();
  EXPECT_EQ(scene.uiLabel(0).text(), "as built");
}

}  // namespace
