// The store's tables beside its keys: rows kept with the keys in one commit, a store from before
// the tables upgraded in place, and a table the game cannot use replaced while the keys survive.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "tests/support/TempDir.h"

using engine::SqlitePreferenceStore;
using engine::TableCell;
using engine::TableRow;
using Kind = engine::TableColumn::Kind;

namespace {

// Laid out as the game's tables are: a key of two columns, an optional one, a real one.
const engine::TableLayout kGames{
    "games",
    {{"mode", Kind::Integer}, {"game", Kind::Integer}, {"seconds", Kind::Real}, {"car", Kind::Integer, true}},
    2};
const std::vector<const engine::TableLayout*> kTables = {&kGames};

TableRow Game(int64_t mode, int64_t game, double seconds, TableCell car = {}) {
  return {TableCell{mode}, TableCell{game}, TableCell{seconds}, car};
}

void Sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
  sqlite3_free(error);
  sqlite3_close(db);
}

// The names of the tables in the file, as another program sees them.
std::vector<std::string> TableNames(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  std::vector<std::string> names;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &s, nullptr);
    while (s && sqlite3_step(s) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return names;
}

std::vector<TableRow> RowsOf(const engine::PreferenceStore& store) {
  const engine::TableRows& rows = store.rows(kGames);
  return {rows.begin(), rows.end()};
}

TEST(PrefsTables, RowsAreReplacedByKeyErasedAndSurviveAReopenWithEmptyCells) {
  test::TempDir dir;
  {
    auto store = SqlitePreferenceStore::Open(dir / "prefs.db", kTables);
    store->putRow(kGames, Game(0, 1, 61.5, int64_t{2}));
    store->putRow(kGames, Game(1, 1, 12.0));  // same game number, other mode: another row
    store->putRow(kGames, Game(0, 2, 30.25));
    store->putRow(kGames, Game(0, 1, 70.0, int64_t{3}));  // the key of the first: replaces it
    store->eraseRow(kGames, Game(0, 2, 0.0));
    store->eraseRow(kGames, Game(5, 5, 0.0));  // nothing stored with that key
  }
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db", kTables);
  const std::vector<TableRow> expected = {Game(0, 1, 70.0, int64_t{3}), Game(1, 1, 12.0)};
  EXPECT_EQ(RowsOf(*store), expected);
  EXPECT_EQ(RowsOf(*SqlitePreferenceStore::OpenToRead(dir / "prefs.db", kTables)), expected);
}

TEST(PrefsTables, AGroupCommitsRowsAndKeysTogetherAndReadsTheOldValuesInside) {
  test::TempDir dir;
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db", kTables);
  store->group([&] {
    store->setInt("CoinNumber", 10);
    store->putRow(kGames, Game(0, 1, 5.0));
    EXPECT_TRUE(RowsOf(*store).empty()) << "the row shows once the group commits";
    EXPECT_TRUE(RowsOf(*SqlitePreferenceStore::OpenToRead(dir / "prefs.db", kTables)).empty());
  });
  auto reopened = SqlitePreferenceStore::OpenToRead(dir / "prefs.db", kTables);
  EXPECT_EQ(reopened->getInt("CoinNumber"), 10);
  EXPECT_EQ(RowsOf(*reopened).size(), 1u);
}

// A store of an earlier version has only its keys: it gains the table, and keeps every key as it was.
TEST(PrefsTables, AStoreFromBeforeTheTablesGainsThemAndKeepsItsKeys) {
  test::TempDir dir;
  {
    auto old = SqlitePreferenceStore::Open(dir / "prefs.db");
    old->setInt("CoinNumber", 35);
    old->setFloat("TimeRecord", 61.25f);
  }
  EXPECT_EQ(TableNames(dir / "prefs.db"), std::vector<std::string>{"prefs"});
  EXPECT_TRUE(RowsOf(*SqlitePreferenceStore::OpenToRead(dir / "prefs.db", kTables)).empty());
  EXPECT_EQ(TableNames(dir / "prefs.db"), std::vector<std::string>{"prefs"}) << "reading creates nothing";

  testing::internal::CaptureStderr();
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db", kTables);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "an upgrade is no fault";
  EXPECT_EQ(TableNames(dir / "prefs.db"), (std::vector<std::string>{"games", "prefs"}));
  const std::map<std::string, engine::PrefValue> keys = {{"CoinNumber", 35}, {"TimeRecord", 61.25f}};
  EXPECT_EQ(store->all(), keys);
  store->putRow(kGames, Game(1, 1, 61.25));
  store.reset();
  EXPECT_EQ(RowsOf(*SqlitePreferenceStore::Open(dir / "prefs.db", kTables)).size(), 1u);
}

// A table the game cannot use is renamed aside, whole, and started empty with one warning; the
// coins and the other keys are untouched, and the new table takes rows.
TEST(PrefsTables, ADamagedTableIsKeptAsideAndStartedEmptyWhileTheCoinsSurvive) {
  const std::pair<const char*, const char*> cases[] = {
      {"a column missing",
       "CREATE TABLE games(mode INTEGER, game INTEGER, car INTEGER);"
       "INSERT INTO games VALUES(0, 1, 2);"},
      {"numbers turned into text", "CREATE TABLE games(mode TEXT, game INTEGER, seconds REAL, car INTEGER);"},
      {"whole numbers turned into reals", "CREATE TABLE games(mode REAL, game INTEGER, seconds REAL, car INTEGER);"},
      {"a key that need not be unique",
       "CREATE TABLE games(mode INTEGER, game INTEGER, seconds REAL, car INTEGER);"
       "INSERT INTO games VALUES(0, 1, 2.0, NULL);"},
      {"a column the game cannot fill",
       "CREATE TABLE games(mode INTEGER, game INTEGER, seconds REAL, car INTEGER, owner TEXT NOT NULL,"
       " PRIMARY KEY(mode, game));"},
      {"a row of text",
       "CREATE TABLE games(mode INTEGER, game INTEGER, seconds REAL, car INTEGER,"
       " PRIMARY KEY(mode, game)); INSERT INTO games VALUES(0, 1, 'fast', NULL);"},
      {"an empty cell the game needs",
       "CREATE TABLE games(mode INTEGER, game INTEGER, seconds REAL, car INTEGER,"
       " PRIMARY KEY(mode, game)); INSERT INTO games VALUES(0, NULL, 2.0, NULL);"},
  };
  for (const auto& [what, sql] : cases) {
    SCOPED_TRACE(what);
    test::TempDir dir;
    SqlitePreferenceStore::Open(dir / "prefs.db")->setInt("CoinNumber", 35);
    Sql(dir / "prefs.db", sql);
    testing::internal::CaptureStderr();
    auto store = SqlitePreferenceStore::Open(dir / "prefs.db", kTables);
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_EQ(store->getInt("CoinNumber"), 35);
    EXPECT_TRUE(RowsOf(*store).empty());
    EXPECT_NE(warning.find("games_damaged_"), std::string::npos) << warning;
    EXPECT_EQ(warning.find("warning", warning.find("warning") + 1), std::string::npos) << "one warning: " << warning;
    store->putRow(kGames, Game(0, 1, 9.0));
    store->putRow(kGames, Game(0, 1, 8.0));
    store.reset();
    auto reopened = SqlitePreferenceStore::Open(dir / "prefs.db", kTables);
    EXPECT_EQ(RowsOf(*reopened), std::vector<TableRow>{Game(0, 1, 8.0)}) << "the new table works";
    EXPECT_EQ(reopened->getInt("CoinNumber"), 35);
    int aside = 0;
    for (const std::string& name : TableNames(dir / "prefs.db")) aside += name.starts_with("games_damaged_") ? 1 : 0;
    EXPECT_EQ(aside, 1);
  }
}

// Two damaged tables in one second are both kept.
TEST(PrefsTables, ATableMovedAsideNeverReplacesOneKeptEarlier) {
  test::TempDir dir;
  for (int round = 0; round < 2; ++round) {
    SqlitePreferenceStore::Open(dir / "prefs.db", kTables).reset();
    Sql(dir / "prefs.db", "DROP TABLE games; CREATE TABLE games(other INTEGER); INSERT INTO games VALUES(" +
                              std::to_string(round) + ");");
    testing::internal::CaptureStderr();
    SqlitePreferenceStore::Open(dir / "prefs.db", kTables).reset();
    testing::internal::GetCapturedStderr();
  }
  std::vector<std::string> aside;
  for (const std::string& name : TableNames(dir / "prefs.db")) {
    if (name.starts_with("games_damaged_")) aside.push_back(name);
  }
  EXPECT_EQ(aside.size(), 2u);
}

}  // namespace
