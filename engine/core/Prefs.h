#pragma once
// The preference store: integers and floats by string key, and beside them a few tables of rows
// the game names and lays out itself (records, achievements). A missing key reads 0 or 0.0, and so
// does a key read with the other type. Every write is durable when the call returns, and the writes
// of one group, keys and rows together, are committed as one.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Recycler.h"

namespace engine {

using PrefValue = std::variant<int, float>;
/// Writes on their way to the medium; saved during play, so they live in recycled memory.
using PrefChanges =
    std::map<std::string, PrefValue, std::less<>, RecyclingAllocator<std::pair<const std::string, PrefValue>>>;

/// One cell of a table row: empty, a whole number or a real number.
using TableCell = std::variant<std::monostate, std::int64_t, double>;
inline constexpr size_t kMaxTableColumns = 8;
/// A row: its table's columns in order; the cells past them stay empty.
using TableRow = std::array<TableCell, kMaxTableColumns>;
using TableRows = RecycledVector<TableRow>;

struct TableColumn {
  enum class Kind { Integer, Real };
  const char* name;
  Kind kind;
  bool optional = false;  ///< may be empty
};

/// A table kept beside the keys. Its first `keyColumns` columns name a row: a row written with
/// the key of one stored already replaces it.
struct TableLayout {
  const char* name;
  std::vector<TableColumn> columns;
  size_t keyColumns = 1;
};

/// A row written or removed, on its way to the medium.
struct RowChange {
  const TableLayout* table = nullptr;
  bool erase = false;
  TableRow row{};
};
using RowChanges = RecycledVector<RowChange>;

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  int getInt(const std::string& key) const;
  float getFloat(const std::string& key) const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  /// The table's rows, in the order they were first written (or read); none for a table never
  /// written.
  const TableRows& rows(const TableLayout& table) const;
  /// Writes the row, in place of a stored one with the same key.
  void putRow(const TableLayout& table, const TableRow& row);
  /// Removes the row with the key of `key`, if one is stored.
  void eraseRow(const TableLayout& table, const TableRow& key);
  /// Commits every write made inside `writes` together, or none of them. Reads inside the group
  /// still see the values from before it.
  void group(const std::function<void()>& writes);
  /// Every stored key with its value, sorted by key.
  const std::map<std::string, PrefValue>& all() const { return values_; }
  /// Every table that holds rows, by name.
  const std::map<std::string, TableRows, std::less<>>& tables() const { return tables_; }

 protected:
  /// Makes the changes durable together; false when the medium refused them.
  virtual bool persist(const PrefChanges& keys, const RowChanges& rows) = 0;
  std::map<std::string, PrefValue> values_;
  std::map<std::string, TableRows, std::less<>> tables_;

 private:
  void commit();
  void apply(const RowChange& change);
  int groupDepth_ = 0;
  PrefChanges pendingKeys_;
  RowChanges pendingRows_;
};

/// Whether two rows of `table` have the same key.
bool SameKey(const TableLayout& table, const TableRow& a, const TableRow& b);

/// Kept in memory only: for tests, replays, and a device whose data directory cannot be used.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  MemoryPreferenceStore() = default;
  explicit MemoryPreferenceStore(std::map<std::string, PrefValue> values,
                                 std::map<std::string, TableRows, std::less<>> tables = {}) {
    values_ = std::move(values);
    tables_ = std::move(tables);
  }

 protected:
  bool persist(const PrefChanges&, const RowChanges&) override { return true; }
};

/// Backed by an SQLite file, which holds the keys and the tables it was opened with.
class SqlitePreferenceStore : public PreferenceStore {
 public:
  /// Opens or creates the store and the tables it lacks; a damaged file, or one whose table of
  /// keys this game cannot use, is moved aside (with a warning naming both paths, never over an
  /// earlier copy) and an empty store is started in its place. Rows of keys the game cannot read
  /// are skipped with one warning; tables it does not know are left alone. One of `tables` that
  /// cannot be used (another layout, a row it cannot read) is renamed aside in the file and
  /// started empty, with one warning; the keys stay.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file,
                                               const std::vector<const TableLayout*>& tables = {});
  /// What the store holds, read without creating, changing or moving anything; a damaged file or
  /// table is reported and left as it is. Writes to the store returned stay in memory.
  static std::unique_ptr<PreferenceStore> OpenToRead(const std::filesystem::path& file,
                                                     const std::vector<const TableLayout*>& tables = {});
  ~SqlitePreferenceStore() override;
  struct Db;  // the open database, private to the store's source

 protected:
  bool persist(const PrefChanges& keys, const RowChanges& rows) override;

 private:
  explicit SqlitePreferenceStore(std::unique_ptr<Db> db);
  std::unique_ptr<Db> db_;
  bool warned_ = false;
};

/// Scripts' access to the running engine's store.
class Prefs {
 public:
  static int GetInt(const std::string& key);
  static float GetFloat(const std::string& key);
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static const TableRows& Rows(const TableLayout& table);
  static void PutRow(const TableLayout& table, const TableRow& row);
  static void EraseRow(const TableLayout& table, const TableRow& key);
  static void Group(const std::function<void()>& writes);
};

}  // namespace engine
