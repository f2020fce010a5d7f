#pragma once
// The preference store's SQLite file: opening and checking it, reading its rows, and keeping a
// damaged one aside. Private to the store.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"

struct sqlite3;
struct sqlite3_stmt;

struct engine::SqlitePreferenceStore::Db {
  /// One of the game's tables in the file, with the statements that write it; without them its
  /// rows stay in memory.
  struct Table {
    const TableLayout* layout = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* erase = nullptr;
  };
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  std::vector<Table> tables;
  ~Db();
};

namespace engine::detail {

enum class PrefsAccess {
  Write,  ///< the game: creates the file and its table when missing
  Read,   ///< a look at what is stored: creates, changes and moves nothing
};

/// What opening the file found.
struct PrefsOpening {
  std::unique_ptr<SqlitePreferenceStore::Db> db;  ///< set when the file is a store this game can use
  bool nothingStored = false;                     ///< reading: no file, or no table of keys in it
  bool damaged = false;  ///< the content is not a store this game can use, as opposed to a medium that failed
  std::string error;
};

/// The moment, in UTC to the second, that names a copy kept aside.
std::string StoreTimestamp();
/// A text column of the row `s` stands on; empty for NULL.
std::string ColumnText(sqlite3_stmt* s, int column);

PrefsOpening OpenPrefsFile(const std::filesystem::path& file, PrefsAccess access);
/// Reads every row the game can use into `values`; returns how many rows it could not use and
/// skipped.
int LoadPrefsRows(sqlite3* db, std::map<std::string, PrefValue>& values);
/// Moves a damaged store, with its journal, to a new name beside it. The name is never one that
/// exists already, so a copy kept earlier is never replaced. Empty, with `error` set, on failure.
std::filesystem::path MovePrefsAside(const std::filesystem::path& file, std::string& error);

}  // namespace engine::detail
