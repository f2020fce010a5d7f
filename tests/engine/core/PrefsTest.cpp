/*
 * Checks the preference stores: the in-memory one for typed reads, and the SQLite one for what
 * reaches its file and what happens when that file cannot be used. Most tests open a store on
 * prefs.db in a fresh temporary directory, write to it and open it again, so that the values
 * compared come from the file. Around the store, Sql prepares a file through SQLite directly,
 * Bytes takes a file's content for exact comparison, and AsideCopies lists the copies Open has
 * moved away. Warnings go to stderr, so a test that inspects one starts the capture before Open
 * and collects it straight after.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "engine/core/Prefs.h"
#include "tests/support/TempDir.h"

using engine::SqlitePreferenceStore;

namespace {

TEST(Prefs, MissingKeysAndTheOtherTypeReadAsZero) {
  engine::MemoryPreferenceStore store;
  EXPECT_EQ(store.getInt("CoinNumber"), 0);
  EXPECT_EQ(store.getFloat("GameVolume"), 0.0f);
  // 1.0 would convert to the integer 1 without loss, so the 0 from getInt shows that the stored
  // type decides and that no conversion takes place.
  store.setFloat("GameVolume", 1.0f);
  EXPECT_EQ(store.getInt("GameVolume"), 0) << "a float read as an integer is missing";
  store.setInt("GameOpen", 3);
  EXPECT_EQ(store.getFloat("GameOpen"), 0.0f);
}

TEST(Prefs, WritesSurviveAReopen) {
  test::TempDir dir;
  {
    // The inner scope destroys this store before the second Open, so the values checked below are
    // read back from the file.
    auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
    store->setInt("CoinNumber", 35);
    store->setFloat("TimeRecord", 61.25f);
    store->setFloat("GameVolume", 0.0f);
  }
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
  EXPECT_EQ(store->getInt("CoinNumber"), 35);
  EXPECT_EQ(store->getFloat("TimeRecord"), 61.25f);
  // getFloat returns 0 for a missing key too, so only all() can tell a stored 0.0 from a dropped
  // one.
  EXPECT_EQ(store->all().count("GameVolume"), 1u) << "0.0 is stored, not dropped";
}

TEST(Prefs, AGroupIsCommittedTogether) {
  test::TempDir dir;
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
  store->setInt("CoinNumber", 500);
  store->group([&] {
    store->setInt("CoinNumber", 100);
    store->setInt("car_num_3", 1);
    store->setInt("PlayerSelect", 3);
    // Read through the same store object that made the write, so pending values have to be held
    // apart from the visible ones until the callback returns.
    EXPECT_EQ(store->getInt("car_num_3"), 0) << "nothing is visible before the group commits";
  });
  // The first store is still alive here, so the group must have reached the file by the time
  // group() returned, not when the store is destroyed.
  auto reopened = SqlitePreferenceStore::Open(dir / "prefs.db");
  EXPECT_EQ(reopened->getInt("CoinNumber"), 100);
  EXPECT_EQ(reopened->getInt("car_num_3"), 1);
  EXPECT_EQ(reopened->getInt("PlayerSelect"), 3);
}

TEST(Prefs, ADamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
  test::TempDir dir;
  {
    std::ofstream bad(dir / "prefs.db", std::ios::binary);
    // An SQLite file begins with a fixed header text, which these bytes lack, so this cannot pass
    // for a database.
    bad << std::string(4096, '\x5a');
  }
  testing::internal::CaptureStderr();
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ(store->getInt("GameOpen"), 0);
  // Writing after the recovery and reading it through another Open at the end proves that the
  // replacement is a real file and not a store held in memory.
  store->setInt("GameOpen", 1);
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("prefs.db.damaged-")) {
      ++aside;
      EXPECT_EQ(std::filesystem::file_size(entry.path()), 4096u) << "the player's file is kept as it was";
      EXPECT_NE(warning.find(entry.path().string()), std::string::npos) << warning;
    }
  }
  EXPECT_EQ(aside, 1);
  EXPECT_NE(warning.find((dir / "prefs.db").string()), std::string::npos);
  EXPECT_EQ(SqlitePreferenceStore::Open(dir / "prefs.db")->getInt("GameOpen"), 1);
}

TEST(Prefs, AnUnwritableLocationFallsBackToMemory) {
  testing::internal::CaptureStderr();
  // Directories cannot be created under /proc, even by root, so the open fails whichever user runs
  // the test.
  auto store = SqlitePreferenceStore::Open("/proc/no-such-dir/prefs.db");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("warning"), std::string::npos);
  store->setInt("CoinNumber", 3);
  EXPECT_EQ(store->getInt("CoinNumber"), 3);
}

// ---- Stores this game did not write ---------------------------------------------------------------

// Runs SQL on a store file, as another program (or a newer version of the game) would.
void Sql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // A fatal assertion leaves only this helper; the test that called it goes on.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "") << "\n" << sql;
  // SQLite allocates the message, so it has to be released with sqlite3_free, which accepts the
  // null left by a successful run.
  sqlite3_free(error);
  sqlite3_close(db);
}

// The names come in whatever order the directory yields them, so callers with several copies
// compare counts and contents, not positions.
std::vector<std::string> AsideCopies(const test::TempDir& dir) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    if (e.path().filename().string().starts_with("prefs.db.damaged-")) out.push_back(e.path().filename().string());
  }
  return out;
}

// A file that cannot be opened gives an empty string, so comparing it with known content fails as
// it should.
std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Prefs, RowsTheGameCannotReadAreSkippedWithOneWarningAndTheRestIsKept) {
  test::TempDir dir;
  // Nine rows go into prefs and seven are unusable: a null key, a blob key, a text value, a blob
  // value, a null value, 2^40, which is too large for a 32-bit int, and 1e300, which is too large
  // for a float.
  Sql(dir / "prefs.db",
      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);"  // a rowid table: its key may be NULL
      "INSERT INTO prefs VALUES(NULL, 3), (x'00ff', 4), ('Text', 'abc'), ('Blob', x'01'),"
      "('Nothing', NULL), ('Huge', 1099511627776), ('TooFar', 1e300),"
      "('CoinNumber', 35), ('GameVolume', 0.5);"
      "CREATE TABLE records(name TEXT, score INT); INSERT INTO records VALUES('newer', 1);");
  testing::internal::CaptureStderr();
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
  const std::string warning = testing::internal::GetCapturedStderr();
  const std::map<std::string, engine::PrefValue> expected = {{"CoinNumber", 35}, {"GameVolume", 0.5f}};
  EXPECT_EQ(store->all(), expected);
  EXPECT_NE(warning.find("skipped 7 row(s)"), std::string::npos) << warning;
  // Searches again from one past the first match. Had there been no match, npos + 1 would wrap to
  // 0 and this check would pass, so it relies on the previous one to show that a warning exists.
  EXPECT_EQ(warning.find("warning", warning.find("warning") + 1), std::string::npos) << "one warning: " << warning;
  EXPECT_TRUE(AsideCopies(dir).empty());
  store->setInt("CoinNumber", 38);
  store.reset();
  EXPECT_EQ(SqlitePreferenceStore::Open(dir / "prefs.db")->getInt("CoinNumber"), 38);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "prefs.db").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM records", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 1) << "a table the game does not know is left alone";
  sqlite3_finalize(count);
  sqlite3_close(db);
}

// A table of keys the game cannot use is a store it cannot use: kept aside, never deleted, and an
// empty store that works starts in its place.
TEST(Prefs, ATableOfKeysTheGameCannotUseIsMovedAsideLikeADamagedStore) {
  // Each schema breaks one need of the store. Without a unique key a second write could not
  // replace the first; TEXT affinity would turn 35 into '35' and INTEGER affinity would turn 1.0
  // into 1, losing the type; a NOT NULL column without a default rejects an insert of key and
  // value alone; a view takes no plain inserts.
  const std::pair<const char*, const char*> cases[] = {
      {"other columns", "CREATE TABLE prefs(name TEXT PRIMARY KEY, v); INSERT INTO prefs VALUES('CoinNumber', 5);"},
      {"keys that need not be unique",
       "CREATE TABLE prefs(key TEXT, value); INSERT INTO prefs VALUES('CoinNumber', 5);"},
      {"values turned into text", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value TEXT);"},
      {"values turned into integers", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER);"},
      {"a column the game cannot fill", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value, owner TEXT NOT NULL);"},
      {"a view", "CREATE VIEW prefs AS SELECT 'CoinNumber' AS key, 5 AS value;"},
  };
  for (const auto& [what, sql] : cases) {
    SCOPED_TRACE(what);
    test::TempDir dir;
    Sql(dir / "prefs.db", sql);
    // Taken before Open, so the comparison below covers any change made while opening as well as
    // while moving.
    const std::string original = Bytes(dir / "prefs.db");
    testing::internal::CaptureStderr();
    auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
    const std::string warning = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(store->all().empty());
    auto aside = AsideCopies(dir);
    // Fatal because aside[0] is read next; a failure here ends the test for the remaining cases
    // too.
    ASSERT_EQ(aside.size(), 1u) << warning;
    EXPECT_EQ(Bytes(dir / aside[0]), original);
    EXPECT_NE(warning.find(aside[0]), std::string::npos) << warning;
    store->setFloat("GameVolume", 1.0f);
    store.reset();
    EXPECT_EQ(SqlitePreferenceStore::Open(dir / "prefs.db")->getFloat("GameVolume"), 1.0f) << "the new store works";
  }
}

// The kept copy is named by the second; two damaged stores in one second must both be kept.
TEST(Prefs, AMovedAsideStoreNeverReplacesACopyKeptEarlier) {
  test::TempDir dir;
  std::set<std::string> earlier;
  // Takes the names of the current second and the next two, in UTC, so a move made slightly later
  // still meets a name in use.
  for (int ahead = 0; ahead < 3; ++ahead) {
    std::time_t when = std::time(nullptr) + ahead;
    std::tm tm{};
    gmtime_r(&when, &tm);
    char name[64];
    std::strftime(name, sizeof name, "prefs.db.damaged-%Y%m%dT%H%M%SZ", &tm);
    std::ofstream(dir / name) << "kept earlier " << ahead;
    earlier.insert(name);
  }
  for (int store = 0; store < 2; ++store) {
    // The first store is all 'a' and the second all 'b', which lets the contents tell them apart.
    // The unnamed stream closes at the end of the statement, so the bytes are written before Open
    // runs.
    std::ofstream(dir / "prefs.db", std::ios::binary) << std::string(4096, static_cast<char>('a' + store));
    testing::internal::CaptureStderr();
    SqlitePreferenceStore::Open(dir / "prefs.db");
    testing::internal::GetCapturedStderr();
  }
  auto aside = AsideCopies(dir);
  // Three planted copies and two moved ones make five; fewer would mean that one had been
  // overwritten.
  ASSERT_EQ(aside.size(), earlier.size() + 2);
  std::set<std::string> contents;
  for (const auto& name : aside) contents.insert(Bytes(dir / name));
  for (int ahead = 0; ahead < 3; ++ahead) EXPECT_TRUE(contents.count("kept earlier " + std::to_string(ahead)));
  EXPECT_TRUE(contents.count(std::string(4096, 'a')));
  EXPECT_TRUE(contents.count(std::string(4096, 'b')));
}

// What only looks at the store changes nothing: no file made, moved or rewritten.
TEST(Prefs, ReadingTheStoreCreatesChangesAndMovesNothing) {
  test::TempDir dir;
  EXPECT_TRUE(SqlitePreferenceStore::OpenToRead(dir / "prefs.db")->all().empty());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << "no store is made";

  {
    auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
    store->setInt("CoinNumber", 12);
  }
  // Read once the writing store is gone, so closing it can no longer alter the bytes being
  // compared.
  const std::string healthy = Bytes(dir / "prefs.db");
  auto read = SqlitePreferenceStore::OpenToRead(dir / "prefs.db");
  EXPECT_EQ(read->getInt("CoinNumber"), 12);
  read->setInt("CoinNumber", 99);
  EXPECT_EQ(Bytes(dir / "prefs.db"), healthy) << "writes stay in memory";

  std::ofstream(dir / "prefs.db", std::ios::binary) << std::string(4096, '\x5a');
  testing::internal::CaptureStderr();
  EXPECT_TRUE(SqlitePreferenceStore::OpenToRead(dir / "prefs.db")->all().empty());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("left as it is"), std::string::npos);
  EXPECT_EQ(Bytes(dir / "prefs.db"), std::string(4096, '\x5a'));
  EXPECT_TRUE(AsideCopies(dir).empty());
}

}  // namespace
