/*
 * Checks the shipped texts.json, the reader that turns such a file into a list of lang entries,
 * the Language component that holds the loaded table, and the parsing of a location answer. The
 * shipped file is examined both as loaded entries and as raw JSON. Reader mistakes are provoked
 * with small tables that Entry builds in memory and ErrorOf reduces to a message. The component
 * tests run a real Engine, because claiming the shared Language::Instant and loading the table
 * happen as part of object creation.
 */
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
    // The lead byte gives the sequence length, and shifting 0x7F by it leaves the payload bits.
    // For "é", bytes C3 A9: C3 is below E0, so length 2; C3 & 1F = 3; (3 << 6) | 29 = E9, all in
    // hex.
    int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t point = length == 1 ? byte : byte & (0x7F >> length);
    // The size check ends a sequence cut off by the end of the text without reading past it.
    for (int k = 1; k < length && i + k < text.size(); ++k) point = (point << 6) | (text[i + k] & 0x3F);
    out.push_back(point);
    i += length;
  }
  return out;
}

// Both ends are inclusive and one hit is enough, so a text mixing Latin words with its own script
// still counts. An empty text has no script.
bool HasScript(const std::string& text, char32_t first, char32_t last) {
  for (char32_t c : CodePoints(text)) {
    if (c >= first && c <= last) return true;
  }
  return false;
}

// std::get throws if the read returned something other than text, which fails the calling test at
// once.
std::string ShippedFile() { return std::get<std::string>(engine::Assets::readText("texts.json", 1u << 20)); }

std::vector<lang> ShippedTable() {
  TextTableResult table = LoadTextTable("texts.json");
  // ADD_FAILURE records the error but does not end the test, so the caller goes on with an empty
  // table.
  if (auto* error = std::get_if<TextTableError>(&table)) ADD_FAILURE() << error->message;
  auto* texts = std::get_if<std::vector<lang>>(&table);
  return texts ? *texts : std::vector<lang>{};
}

TEST(TextTable, EveryEntryHasItsCodeAsIndexAndAllTwelveLanguages) {
  auto table = ShippedTable();
  ASSERT_FALSE(table.empty());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(table[i].code, static_cast<int>(i));
    // English is the reference for the placeholder: a translation that drops {0}, or adds one,
    // fails.
    bool placeholder = table[i].english.find("{0}") != std::string::npos;
    for (int l = 0; l < lang::kLanguageCount; ++l) {
      // The pointer can be dereferenced because l stays within the language count; outside that
      // range inLanguage returns null.
      const std::string& text = *table[i].inLanguage(l);
      EXPECT_FALSE(text.empty()) << "entry " << i << " language " << l;
      EXPECT_EQ(text.find("{0}") != std::string::npos, placeholder) << "entry " << i << " language " << l;
    }
  }
}

TEST(TextTable, EachColumnIsWrittenInItsOwnScript) {
  // Catches swapped columns; the language names at the end read the same in every column.
  auto json = nlohmann::json::parse(ShippedFile());
  auto table = ShippedTable();
  std::set<std::string> ids;
  for (size_t i = 0; i < table.size(); ++i) {
    // The id comes from the raw file and the texts from the loaded table, paired by index, so this
    // relies on the reader keeping the file's order.
    std::string id = json[i]["id"];
    EXPECT_TRUE(ids.insert(id).second) << "duplicate id " << id;
    // Skipped only after the insert above, so the ids of the language names are still checked for
    // duplicates.
    if (id.starts_with("language_name_")) continue;
    EXPECT_TRUE(HasScript(table[i].korean, 0xAC00, 0xD7A3)) << id;
    EXPECT_TRUE(HasScript(table[i].chinese, 0x4E00, 0x9FFF)) << id;
    EXPECT_TRUE(HasScript(table[i].indian, 0x0900, 0x097F)) << id;
    EXPECT_TRUE(HasScript(table[i].russian, 0x0400, 0x04FF)) << id;
    // English must stay pure ASCII: even a curly quote or an accented letter fails here.
    EXPECT_FALSE(HasScript(table[i].english, 0x80, 0x10FFFF)) << id;
  }
}

// One entry of a table in every language; `fields` replaces or (with a null value) removes some.
nlohmann::json Entry(int code, const nlohmann::json& fields = nlohmann::json::object()) {
  nlohmann::json e = {{"code", code}, {"id", "label_" + std::to_string(code)}};
  for (const char* language : {"english", "vietnamese", "korean", "french", "german", "portuguese", "chinese", "indian",
                               "russian", "indonesian", "spanish", "turkish"}) {
    e[language] = std::string(language) + " " + std::to_string(code);
  }
  // Applied after the defaults, so an override wins. {"code", nullptr} drops the key altogether,
  // and an unknown key such as "hindi" is simply added.
  for (const auto& [key, value] : fields.items()) {
    if (value.is_null()) {
      e.erase(key);
    } else {
      e[key] = value;
    }
  }
  return e;
}

// An accepted table gives an empty string, so comparing with an expected message also fails when
// the mistake goes unnoticed.
std::string ErrorOf(const std::string& json) {
  TextTableResult table = ReadTextTable(json, "texts.json");
  auto* error = std::get_if<TextTableError>(&table);
  return error ? error->message : "";
}

TEST(TextTable, ReadingFillsFieldsByNameAndIgnoresOthers) {
  nlohmann::json file = {Entry(0), Entry(1, {{"indian", "खेलें"}, {"note", "ignored"}})};
  TextTableResult result = ReadTextTable(file.dump(), "texts.json");
  ASSERT_TRUE(std::holds_alternative<std::vector<lang>>(result)) << ErrorOf(file.dump());
  const auto& table = std::get<std::vector<lang>>(result);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].code, 1);
  EXPECT_EQ(*table[1].inLanguage(0), "english 1");
  // Indexes follow the order of the names in Entry: 0 is english, 7 indian, 11 turkish. The two
  // calls below take the values just outside 0 to 11.
  EXPECT_EQ(*table[1].inLanguage(7), "खेलें");
  EXPECT_EQ(*table[1].inLanguage(11), "turkish 1");
  EXPECT_EQ(table[0].inLanguage(-1), nullptr);
  EXPECT_EQ(table[0].inLanguage(12), nullptr);
}

// A label finds its text by position, so a gap or a text left out would show the wrong words or
// none: every such table stops the game with the file, the entry and the problem.
TEST(TextTable, AMistakeNamesTheFileTheEntryAndTheProblem) {
  // One byte over the limit of 1024 that the message quotes.
  const std::string tooLong(1025, 'x');
  using Table = std::vector<nlohmann::json>;
  // A table holds one mistake at most lines, but the indian case also lacks its id: the message
  // then names the entry by number alone, and the extra "hindi" key does not stand in for the
  // missing one.
  const std::pair<Table, std::string> cases[] = {
      {{Entry(0), Entry(2)},
       "texts.json: entry 1 (\"label_2\"): carries code 2; labels find their text by position, "
       "so it must carry code 1"},
      {{Entry(0), Entry(1, {{"code", nullptr}})}, "texts.json: entry 1 (\"label_1\"): has no whole-number code"},
      {{Entry(0), Entry(1, {{"code", 1.5}})}, "texts.json: entry 1 (\"label_1\"): has no whole-number code"},
      {{Entry(0, {{"turkish", nullptr}})}, "texts.json: entry 0 (\"label_0\"): the turkish text is missing"},
      {{Entry(0, {{"german", 5}})}, "texts.json: entry 0 (\"label_0\"): the german text is not a string"},
      {{Entry(0, {{"korean", ""}})}, "texts.json: entry 0 (\"label_0\"): the korean text is empty"},
      {{Entry(0, {{"id", nullptr}, {"hindi", "x"}, {"indian", nullptr}})},
       "texts.json: entry 0: the indian text is missing"},
      {{Entry(0, {{"french", tooLong}})},
       "texts.json: entry 0 (\"label_0\"): the french text is 1025 bytes long, more than the limit of 1024"},
      {{Entry(0), nlohmann::json(7)}, "texts.json: entry 1: is not an object"},
      {{}, "texts.json: must hold a list of texts"},
  };
  for (const auto& [entries, message] : cases) {
    // An empty Table dumps as [], so a list without entries is refused with the same words as the
    // object {} below.
    const std::string file = nlohmann::json(entries).dump();
    EXPECT_EQ(ErrorOf(file), message) << file;
  }
  EXPECT_EQ(ErrorOf("{}"), "texts.json: must hold a list of texts");
  for (const char* bad : {"", "not json", "[{\"english\":\"cut"}) {
    // rfind from position 0 can match only at the start, so this tests the prefix and leaves the
    // reported byte open.
    EXPECT_EQ(ErrorOf(bad).rfind("texts.json: not valid JSON near byte", 0), 0u) << bad;
  }
}

TEST(TextTable, TheFirstLanguageObjectLoadsTheTableClaimsTheInstanceAndOutlivesScenes) {
  Engine engine;
  engine.registerScene(1, [](engine::World& w) { w.create("Menu"); });
  auto& first = engine.world().create("Language").addComponent<Language>();
  auto& second = engine.world().create("Language 2").addComponent<Language>();
  EXPECT_EQ(Language::Instant.get(), &first);
  EXPECT_EQ(first.Texts.size(), ShippedTable().size());
  // The references taken above are used after this load, which works only because both objects
  // survive it.
  engine.loadSceneNow(1);
  EXPECT_EQ(Language::Instant.get(), &first);
  EXPECT_NE(engine.world().findByName("Language 2"), nullptr);  // a duplicate stays, without the instance
  EXPECT_EQ(second.Texts.size(), first.Texts.size());
}

TEST(TextTable, AMissingTableFileLeavesAnEmptyTableAndNamesTheFile) {
  Engine engine;
  Language* language = nullptr;
  {
    // The creation call waits for the scope's end, so it sees the scene's value.
    engine::World::BuildScope scope(engine.world());
    language = &engine.world().create("Language").addComponent<Language>();
    // Must be set before the scope closes, since the table is loaded then. The pointer lives
    // outside the scope so that the result can be checked afterwards.
    language->textsFile = "no-such-table.json";
  }
  EXPECT_TRUE(language->Texts.empty());
  TextTableResult missing = LoadTextTable("no-such-table.json");
  ASSERT_TRUE(std::holds_alternative<TextTableError>(missing));
  EXPECT_NE(std::get<TextTableError>(missing).message.find("no-such-table.json: cannot be opened"), std::string::npos);
}

TEST(LocationMessage, FillsWhatTheAnswerHoldsAndRefusesWhatIsNotAnObject) {
  auto full = LocationMessage::FromJson(R"({"status":"success","country":"Türkiye","countryCode":"TR","lat":39.9})");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->country, "Türkiye");
  EXPECT_EQ(full->countryCode, "TR");
  // A failed lookup is still an object, so it parses; what marks it for the caller is the empty
  // countryCode.
  auto partial = LocationMessage::FromJson(R"({"status":"fail","message":"quota exceeded"})");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->countryCode, "");
  // A missing countryCode is accepted, as above, but one that is null is refused, like the cut
  // object and the values that are not objects.
  for (const char* bad :
       {"", "TR", "\"TR\"", "[\"TR\"]", "null", R"({"countryCode":null})", R"({"countryCode":"TR")"}) {
    EXPECT_FALSE(LocationMessage::FromJson(bad)) << bad;
  }
}

}  // namespace
