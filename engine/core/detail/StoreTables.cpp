/*
 * Turns a TableLayout into SQL and checks what the file holds against it. ReadTable looks the name
 * up, compares the declared columns, then reads the rows, and stops at the first stage that fails.
 * CreateTable and MoveTableAside both leave an empty table built from the same CreateSql text.
 * PrepareTable compiles against the table as it stands, so the table must exist by then; WriteRow
 * later binds and runs those statements. Error text comes from the connection, so it has to be
 * fetched before another call on it replaces the message.
 */
#include "engine/core/detail/StoreTables.h"

#include <sqlite3.h>

#include <cctype>
#include <cmath>

namespace engine::detail {

namespace {

constexpr int kMostAsideNames = 1000;

// The names are the game's own constants, never outside input; quoting keeps them names whatever
// they spell.
std::string Quoted(const std::string& name) {
  // An embedded quote is doubled, so a"b becomes "a""b".
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// Lists the first `count` columns, which serves for the key as well because a layout puts its key
// columns first.
std::string ColumnList(const TableLayout& table, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i) out += (i ? ", " : "") + Quoted(table.columns[i].name);
  return out;
}

bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

enum class Affinity { Integer, Text, Blob, Real, Numeric };

// SQLite's own rule for the affinity a declared column type gives.
Affinity AffinityOf(std::string type) {
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto has = [&type](const char* part) { return type.find(part) != std::string::npos; };
  // The order of the tests decides: "FLOATING POINT" contains INT, so it is Integer although FLOA
  // would match further down.
  if (has("INT")) return Affinity::Integer;
  if (has("CHAR") || has("CLOB") || has("TEXT")) return Affinity::Text;
  if (type.empty() || has("BLOB")) return Affinity::Blob;
  if (has("REAL") || has("FLOA") || has("DOUB")) return Affinity::Real;
  return Affinity::Numeric;
}

// Whether a column of this declared type keeps what the game writes into it as a number of the
// kind it reads back: text affinity turns numbers into text, real affinity turns whole numbers
// into reals.
bool Keeps(TableColumn::Kind kind, const std::string& declared) {
  const Affinity a = AffinityOf(declared);
  if (a == Affinity::Text) return false;
  // A Real column may have integer affinity: 2.0 is then stored as the integer 2, and ReadCell
  // widens it back to a double.
  return kind == TableColumn::Kind::Real || a != Affinity::Real;
}

// What sqlite_master says the name is: "table", another kind, or empty when there is nothing.
bool KindOf(sqlite3* db, const std::string& name, std::string& kind) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = ?1", -1, &s, nullptr) != SQLITE_OK) {
    return false;
  }
  sqlite3_bind_text(s, 1, name.c_str(), -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(s);
  kind = rc == SQLITE_ROW ? ColumnText(s, 0) : "";
  sqlite3_finalize(s);
  // No row still counts as success with `kind` empty; false means the lookup itself failed.
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// The stored columns against the layout: every column the game reads, of a type that keeps its
// numbers, and none the game cannot fill.
TableState CheckColumns(sqlite3* db, const TableLayout& table, std::string& problem) {
  sqlite3_stmt* s = nullptr;
  const char* sql = "SELECT name, type, \"notnull\", dflt_value IS NULL FROM pragma_table_info(?1)";
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
    problem = sqlite3_errmsg(db);
    return TableState::Unreadable;
  }
  sqlite3_bind_text(s, 1, table.name, -1, SQLITE_TRANSIENT);
  std::vector<bool> found(table.columns.size(), false);
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW && problem.empty()) {
    const std::string name = ColumnText(s, 0);
    // Names are matched without regard to case, as SQLite does; `i` ends at the column count when
    // nothing matches.
    size_t i = 0;
    while (i < table.columns.size() && sqlite3_stricmp(name.c_str(), table.columns[i].name) != 0) ++i;
    if (i == table.columns.size()) {
      // The insert names only the layout's columns, so an extra one is harmless if it may be NULL
      // or has a default. NOT NULL without a default would make every insert fail.
      if (sqlite3_column_int(s, 2) != 0 && sqlite3_column_int(s, 3) != 0) {
        problem = "its column " + name + " needs a value this game does not know";
      }
      continue;
    }
    found[i] = true;
    if (!Keeps(table.columns[i].kind, ColumnText(s, 1))) {
      problem = "its column " + name + " has type " + ColumnText(s, 1);
    }
  }
  // The loop also ends on a row when a problem was found, so SQLITE_ROW is no failure here. Any
  // other code is, and its message replaces the problem found.
  const bool readAll = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!readAll) problem = sqlite3_errmsg(db);
  sqlite3_finalize(s);
  if (!readAll) return TableState::Unreadable;
  for (size_t i = 0; i < found.size() && problem.empty(); ++i) {
    if (!found[i]) problem = std::string("it has no column ") + table.columns[i].name;
  }
  return problem.empty() ? TableState::Usable : TableState::Unusable;
}

// One cell as the layout's column reads it; false when the stored value is not one it can hold.
bool ReadCell(sqlite3_stmt* s, int i, const TableColumn& column, TableCell& cell) {
  switch (sqlite3_column_type(s, i)) {
    case SQLITE_NULL: cell = std::monostate{}; return column.optional;
    case SQLITE_INTEGER:
      if (column.kind == TableColumn::Kind::Integer) {
        cell = static_cast<std::int64_t>(sqlite3_column_int64(s, i));
      } else {
        cell = static_cast<double>(sqlite3_column_int64(s, i));
      }
      return true;
    // An Integer column refuses 2.5 rather than cutting it to 2, and a Real column refuses
    // infinity.
    case SQLITE_FLOAT: {
      const double v = sqlite3_column_double(s, i);
      cell = v;
      return column.kind == TableColumn::Kind::Real && std::isfinite(v);
    }
    // Text and blobs are refused here because SQLite's numeric getters would quietly convert them,
    // text that is no number to 0.
    default: return false;
  }
}

TableState ReadRows(sqlite3* db, const TableLayout& table, TableRows& rows, std::string& problem) {
  const std::string sql = "SELECT " + ColumnList(table, table.columns.size()) + " FROM " + Quoted(table.name);
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
    problem = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return TableState::Unusable;
  }
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    TableRow row{};
    for (size_t i = 0; i < table.columns.size(); ++i) {
      if (!ReadCell(s, static_cast<int>(i), table.columns[i], row[i])) {
        problem = std::string("a row holds in its column ") + table.columns[i].name + " what this game cannot read";
        sqlite3_finalize(s);
        // One unreadable cell rejects the whole table, so no caller gets part of the rows.
        rows.clear();
        return TableState::Unusable;
      }
    }
    rows.push_back(row);
  }
  // Taken before the statement is finalized. The mask reduces an extended code to its primary one:
  // SQLITE_CORRUPT_INDEX, 779, gives 11, which is SQLITE_CORRUPT.
  const int primary = sqlite3_extended_errcode(db) & 0xff;
  if (rc != SQLITE_DONE) problem = sqlite3_errmsg(db);
  sqlite3_finalize(s);
  if (rc == SQLITE_DONE) return TableState::Usable;
  rows.clear();
  return primary == SQLITE_CORRUPT ? TableState::Unusable : TableState::Unreadable;
}

// Every column ends in a comma because the key clause follows, as in "a" INTEGER NOT NULL, "b"
// REAL, PRIMARY KEY("a"). The layout needs at least one key column, or the SQL is invalid.
std::string CreateSql(const TableLayout& table) {
  std::string sql = "CREATE TABLE " + Quoted(table.name) + "(";
  for (const TableColumn& c : table.columns) {
    sql += Quoted(c.name) + (c.kind == TableColumn::Kind::Integer ? " INTEGER" : " REAL");
    sql += c.optional ? ", " : " NOT NULL, ";
  }
  return sql + "PRIMARY KEY(" + ColumnList(table, table.keyColumns) + "))";
}

void Bind(sqlite3_stmt* s, int at, const TableCell& cell) {
  if (const auto* i = std::get_if<std::int64_t>(&cell)) {
    sqlite3_bind_int64(s, at, *i);
  } else if (const auto* d = std::get_if<double>(&cell)) {
    sqlite3_bind_double(s, at, *d);
  } else {
    sqlite3_bind_null(s, at);
  }
}

}  // namespace

TableState ReadTable(sqlite3* db, const TableLayout& table, TableRows& rows, std::string& problem) {
  std::string kind;
  if (!KindOf(db, table.name, kind)) {
    problem = sqlite3_errmsg(db);
    return TableState::Unreadable;
  }
  if (kind.empty()) return TableState::Missing;
  if (kind != "table") {
    problem = std::string(table.name) + " is a " + kind + ", not a table";
    return TableState::Unusable;
  }
  const TableState columns = CheckColumns(db, table, problem);
  if (columns != TableState::Usable) return columns;
  return ReadRows(db, table, rows, problem);
}

bool CreateTable(sqlite3* db, const TableLayout& table, std::string& error) {
  if (Exec(db, CreateSql(table))) return true;
  error = sqlite3_errmsg(db);
  return false;
}

std::string MoveTableAside(sqlite3* db, const TableLayout& table, std::string& error) {
  const std::string stem = std::string(table.name) + "_damaged_" + StoreTimestamp();
  // The timestamp only resolves seconds, so a second copy within one gets the suffix _2, the next
  // _3, up to _1000.
  for (int n = 1; n <= kMostAsideNames; ++n) {
    std::string aside = stem + (n == 1 ? "" : "_" + std::to_string(n));
    std::string kind;
    if (!KindOf(db, aside, kind)) break;
    if (!kind.empty()) continue;
    // BEGIN IMMEDIATE takes the write lock first, so a locked file refuses before anything
    // changes. Each later step runs only if the one before it succeeded.
    const bool moved = Exec(db, "BEGIN IMMEDIATE") &&
                       Exec(db, "ALTER TABLE " + Quoted(table.name) + " RENAME TO " + Quoted(aside)) &&
                       Exec(db, CreateSql(table)) && Exec(db, "COMMIT");
    if (moved) return aside;
    // Read before ROLLBACK, which would overwrite the message. If BEGIN was what failed, the
    // rollback has nothing to undo and its result is ignored.
    error = sqlite3_errmsg(db);
    Exec(db, "ROLLBACK");
    return {};
  }
  error = sqlite3_errmsg(db);
  // When the names run out, the last lookup succeeded and SQLite has no error to report; after a
  // failed lookup its own message stays.
  if (error.empty() || error == "not an error") error = "every name for a kept copy is taken";
  return {};
}

bool PrepareTable(sqlite3* db, SqlitePreferenceStore::Db::Table& table, std::string& error) {
  const TableLayout& t = *table.layout;
  std::string values, updates, keys;
  // For columns a, b, c with one key column, `values` is ?1, ?2, ?3, `updates` sets b and c from
  // the refused row (`excluded`), and `keys` is "a" = ?1. Both statements thus number the key
  // cells from ?1. A layout of key columns alone leaves `updates` empty and gets DO NOTHING.
  for (size_t i = 0; i < t.columns.size(); ++i) {
    values += (i ? ", ?" : "?") + std::to_string(i + 1);
    if (i >= t.keyColumns)
      updates += (updates.empty() ? "" : ", ") + Quoted(t.columns[i].name) + " = excluded." + Quoted(t.columns[i].name);
  }
  for (size_t i = 0; i < t.keyColumns; ++i) {
    keys += (i ? " AND " : "") + Quoted(t.columns[i].name) + " = ?" + std::to_string(i + 1);
  }
  // The conflict clause needs the key to be unique in the stored table: preparing it fails on one
  // whose key is not, which would keep every row ever written.
  const std::string put = "INSERT INTO " + Quoted(t.name) + "(" + ColumnList(t, t.columns.size()) + ") VALUES(" +
                          values + ") ON CONFLICT(" + ColumnList(t, t.keyColumns) + ") DO " +
                          (updates.empty() ? "NOTHING" : "UPDATE SET " + updates);
  const std::string erase = "DELETE FROM " + Quoted(t.name) + " WHERE " + keys;
  if (sqlite3_prepare_v2(db, put.c_str(), -1, &table.put, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, erase.c_str(), -1, &table.erase, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_finalize(table.put);
    sqlite3_finalize(table.erase);
    // Both are cleared even if only one failed, so WriteRow finds either two statements or none.
    table.put = table.erase = nullptr;
    return false;
  }
  return true;
}

bool WriteRow(const SqlitePreferenceStore::Db::Table& table, const RowChange& change) {
  sqlite3_stmt* s = change.erase ? table.erase : table.put;
  if (!s) return true;  // kept in memory only, as warned when the store was opened
  // A statement that has run takes no new bindings until it is reset. The result is ignored
  // because it repeats the previous run's error.
  sqlite3_reset(s);
  const size_t cells = change.erase ? table.layout->keyColumns : table.layout->columns.size();
  for (size_t i = 0; i < cells; ++i) Bind(s, static_cast<int>(i + 1), change.row[i]);
  // Neither statement returns rows, so SQLITE_DONE is success, also when the row to erase was not
  // there.
  return sqlite3_step(s) == SQLITE_DONE;
}

}  // namespace engine::detail
