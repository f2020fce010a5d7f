#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "Script/Language/Language.h"
#include "Script/Language/LocationMessage.h"
#include "engine/core/Engine.h"
#include "engine/platform/Assets.h"

using engine::Engine;

namespace {

// Code points of UTF-8 text (the table is ours, so it is valid UTF-8).
std::vector<char32_t> CodePoints(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? byte : byte & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k) point = (point << 6) | (text[i + k] & 0x3F);
    out.push_back(point);
    i += length;
  }
  return out;
}

bool HasScript(const std::string& text, char32_t first, char32_t last) {
  for (char32_t c : CodePoints(text)) {
    if (c >= first && c <= last) return true;
  }
  return false;
}

std::vector<lang> ShippedTable() { return ReadTextTable(engine::Assets::readText("texts.json").value_or("")); }

TEST(TextTable, EveryEntryHasItsCodeAsIndexAndAllTwelveLanguages) {
  auto table = ShippedTable();
  ASSERT_FALSE(table.empty());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].code, static_cast<int>(i));
    bool placeholder = table[i].english.find("{0}") != std::string::npos;
    for (int l = 0; l < lang::kLanguageCount; ++l) {
      const std::string& text = *table[i].inLanguage(l);
      EXPECT_FALSE(text.empty()) << "entry " << i << " language " << l;
      EXPECT_EQ(text.find("{0}") != std::string::npos, placeholder) << "entry " << i << " language " << l;
    }
  }
}

TEST(TextTable, EachColumnIsWrittenInItsOwnScript) {
  // Catches swapped columns; the language names at the end read the same in every column.
  auto json = nlohmann::json::parse(engine::Assets::readText("texts.json").value_or("[]"));
  auto table = ShippedTable();
  std::set<std::string> ids;
  for (size_t i = 0; i < table.size(); ++i) {
    std::string id = json[i]["id"];
    EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
    if (id.starts_with("language_name_")) continue;
    EXPECT_TRUE(HasScript(table[i].korean, 0xAC00, 0xD7A3)) << id;
    EXPECT_TRUE(HasScript(table[i].chinese, 0x4E00, 0x9FFF)) << id;
    EXPECT_TRUE(HasScript(table[i].indian, 0x0900, 0x097F)) << id;
    EXPECT_TRUE(HasScript(table[i].russian, 0x0400, 0x04FF)) << id;
    EXPECT_FALSE(HasScript(table[i].english, 0x80, 0x10FFFF)) << id;
  }
}

TEST(TextTable, ReadingFillsFieldsByNameAndBadTablesReadEmpty) {
  auto table = ReadTextTable(R"([{"code":7,"english":"Play","indian":"खेलें","note":"ignored"}])");
  ASSERT_EQ(table.size(), 1u);
  EXPECT_EQ(table[0].code, 7);
  EXPECT_EQ(*table[0].inLanguage(0), "Play");
  EXPECT_EQ(*table[0].inLanguage(7), "खेलें");
  EXPECT_EQ(*table[0].inLanguage(11), "");
  EXPECT_EQ(table[0].inLanguage(-1), nullptr);
  EXPECT_EQ(table[0].inLanguage(12), nullptr);
  for (const char* bad : {"", "not json", "{}", "[1,2]", R"([{"english":5}])", "[{\"english\":\"cut"}) {
    EXPECT_TRUE(ReadTextTable(bad).empty()) << bad;
  }
}

TEST(TextTable, TheFirstLanguageObjectLoadsTheTableClaimsTheInstanceAndOutlivesScenes) {
  Engine engine;
  engine.registerScene(1, [](engine::World& w) { w.create("Menu"); });
  auto& first = engine.world().create("Language").addComponent<Language>();
  auto& second = engine.world().create("Language 2").addComponent<Language>();
  EXPECT_EQ(Language::Instant.get(), &first);
  EXPECT_EQ(first.Texts.size(), ShippedTable().size());
  engine.loadSceneNow(1);
  EXPECT_EQ(Language::Instant.get(), &first);
  EXPECT_NE(engine.world().findByName("Language 2"), nullptr);  // a duplicate stays, without the instance
  EXPECT_EQ(second.Texts.size(), first.Texts.size());
}

TEST(TextTable, AMissingTableFileLeavesAnEmptyTable) {
  Engine engine;
  Language* language = nullptr;
  {
    // The creation call waits for the scope's end, so it sees the scene's value.
    engine::World::BuildScope scope(engine.world());
    language = &engine.world().create("Language").addComponent<Language>();
    language->textsFile = "no-such-table.json";
  }
  EXPECT_TRUE(language->Texts.empty());
}

TEST(LocationMessage, FillsWhatTheAnswerHoldsAndRefusesWhatIsNotAnObject) {
  auto full = LocationMessage::FromJson(R"({"status":"success","country":"Türkiye","countryCode":"TR","lat":39.9})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->country, "Türkiye");
  EXPECT_EQ(full->countryCode, "TR");
  auto partial = LocationMessage::FromJson(R"({"status":"fail","message":"quota exceeded"})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->countryCode, "");
  for (const char* bad :
       {"", "TR", "\"TR\"", "[\"TR\"]", "null", R"({"countryCode":null})", R"({"countryCode":"TR")"}) {
    EXPECT_FALSE(LocationMessage::FromJson(bad)) << bad;
  }
}

}  // namespace
