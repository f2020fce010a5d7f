#pragma once
// The game's tables in the store's file: checking their layout, reading their rows, creating them,
// keeping one the game cannot use aside under another name, and the statements that write them.
// Private to the store.
#include <string>

#include "engine/core/detail/PrefsFile.h"

namespace engine::detail {

enum class TableState {
  Missing,     ///< the file has no table of that name
  Usable,      ///< its rows were read
  Unusable,    ///< another layout, or a row the game cannot read: the table is damaged for the game
  Unreadable,  ///< the medium failed while it was read
};

/// Reads the table's rows into `rows` when its layout is one the game can use; otherwise says why
/// in `problem`.
TableState ReadTable(sqlite3* db, const TableLayout& table, TableRows& rows, std::string& problem);
/// Creates the table empty; false, with `error` set, when the file refuses.
bool CreateTable(sqlite3* db, const TableLayout& table, std::string& error);
/// Renames the table to a name of its own that no table has yet and creates it anew, empty, in
/// one transaction. The new name, or empty with `error` set.
std::string MoveTableAside(sqlite3* db, const TableLayout& table, std::string& error);
/// Prepares the statements that write and remove the table's rows; false (with `error` set) when
/// the stored table cannot take them (its key is not unique).
bool PrepareTable(sqlite3* db, SqlitePreferenceStore::Db::Table& table, std::string& error);
/// Runs the statement that writes or removes one row; false when the medium refused it.
bool WriteRow(const SqlitePreferenceStore::Db::Table& table, const RowChange& change);

}  // namespace engine::detail
