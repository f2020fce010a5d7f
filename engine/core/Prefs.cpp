/*
 * Keeps settings and table rows in memory and carries changes through to an SQLite file. Reads
 * answer from memory alone. A write joins a pending set, which commit() hands to persist() and
 * then applies to memory, at once or when the outermost group ends. Opening loads the file into
 * the same maps, and when the file cannot be opened a store in memory takes its place. The static
 * functions at the end forward to the current engine's store.
 */
#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/detail/PrefsFile.h"
#include "engine/core/detail/StoreTables.h"

namespace engine {

// A missing key and one that holds a float both read as 0. Only committed values are seen: inside
// a group, a key just set still reads as its old value.
int PreferenceStore::getInt(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : 0;
}

float PreferenceStore::getFloat(const std::string& key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  const float* v = std::get_if<float>(&it->second);
  return v ? *v : 0.0f;
}

void PreferenceStore::setInt(const std::string& key, int value) {
  // Within a group a key is pending once, with its latest value: setting it to 1 and then 2 writes
  // only the 2.
  pendingKeys_.insert_or_assign(key, value);
  if (groupDepth_ == 0) commit();
}

void PreferenceStore::setFloat(const std::string& key, float value) {
  pendingKeys_.insert_or_assign(key, value);
  if (groupDepth_ == 0) commit();
}

const TableRows& PreferenceStore::rows(const TableLayout& table) const {
  // Gives callers a valid reference when the table has no entry. That reference stays on this
  // empty list even if rows are added later, so ask again after a write.
  static const TableRows kNone;
  auto it = tables_.find(std::string_view(table.name));
  return it == tables_.end() ? kNone : it->second;
}

void PreferenceStore::putRow(const TableLayout& table, const TableRow& row) {
  // Keeps a pointer to the layout until the commit, so the layout must live that long. Row changes
  // are not merged but replayed in the order they were made.
  pendingRows_.push_back({&table, false, row});
  if (groupDepth_ == 0) commit();
}

void PreferenceStore::eraseRow(const TableLayout& table, const TableRow& key) {
  pendingRows_.push_back({&table, true, key});
  if (groupDepth_ == 0) commit();
}

// Groups nest: the depth goes 0, 1, 2, 1, 0 for one inside another, and only the return to 0
// commits, so the inner group's writes are saved together with the outer one's.
void PreferenceStore::group(const std::function<void()>& writes) {
  ++groupDepth_;
  writes();
  if (--groupDepth_ == 0) commit();
}

void PreferenceStore::commit() {
  if (pendingKeys_.empty() && pendingRows_.empty()) return;
  // The game keeps running on what it has when the medium fails: memory is always updated.
  persist(pendingKeys_, pendingRows_);
  for (auto& [k, v] : pendingKeys_) values_[k] = v;
  for (const RowChange& change : pendingRows_) apply(change);
  // Cleared whether or not persist() succeeded, so a failed write is not tried again with the next
  // commit.
  pendingKeys_.clear();
  pendingRows_.clear();
}

// Replaces the first row with the same key, or appends the row when there is none. Erasing a row
// or a table that is not there does nothing.
void PreferenceStore::apply(const RowChange& change) {
  auto it = tables_.find(std::string_view(change.table->name));
  if (it == tables_.end()) {
    if (change.erase) return;
    it = tables_.emplace(change.table->name, TableRows()).first;
  }
  TableRows& rows = it->second;
  for (auto row = rows.begin(); row != rows.end(); ++row) {
    if (!SameKey(*change.table, *row, change.row)) continue;
    if (change.erase) {
      rows.erase(row);
    } else {
      *row = change.row;
    }
    // Must leave the loop here, as erasing has made the iterator invalid.
    return;
  }
  if (!change.erase) rows.push_back(change.row);
}

// Compares only the leading keyColumns columns: with two of them, rows that differ from the third
// column on count as the same row.
bool SameKey(const TableLayout& table, const TableRow& a, const TableRow& b) {
  for (size_t i = 0; i < table.keyColumns && i < kMaxTableColumns; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

namespace {

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void WarnSkipped(const std::filesystem::path& file, int skipped) {
  if (skipped == 0) return;
  LogWarning("preference store " + file.string() + ": skipped " + std::to_string(skipped) +
             " row(s) this game cannot read (a key that is not text, or a value that is not a number it stores)");
}

// One of the game's tables as the store finds it: read, created when missing, and when the game
// cannot use it, kept aside under another name and started empty; the keys are not touched.
void OpenTable(const std::filesystem::path& file, SqlitePreferenceStore::Db& db, const TableLayout& layout,
               TableRows& rows) {
  using detail::TableState;
  const std::string where = "preference store " + file.string() + ": its table " + layout.name;
  SqlitePreferenceStore::Db::Table table{&layout};
  std::string problem;
  TableState state = detail::ReadTable(db.handle, layout, rows, problem);
  // A table that was created keeps the state Missing, which the next check accepts along with
  // Usable; a failed creation turns into Unreadable and skips the preparation.
  if (state == TableState::Missing && !detail::CreateTable(db.handle, layout, problem)) state = TableState::Unreadable;
  if ((state == TableState::Missing || state == TableState::Usable) && !detail::PrepareTable(db.handle, table, problem))
    state = TableState::Unusable;
  if (state == TableState::Unusable) {
    // Drops what was read before the table proved unusable, so that memory starts as empty as the
    // new table.
    rows.clear();
    std::string why;
    const std::string aside = detail::MoveTableAside(db.handle, layout, why);
    // The same preparation is tried again, now that the old table is out of the way; `problem`
    // still holds the first reason for the warning.
    if (aside.empty() || !detail::PrepareTable(db.handle, table, why)) {
      LogWarning(where + " cannot be used (" + problem + ") and could not be started anew (" + why +
                 "); it will not be saved this run");
    } else {
      LogWarning(where + " cannot be used (" + problem + "); kept it as " + aside +
                 " and started it empty; the settings are kept");
    }
  } else if (state == TableState::Unreadable) {
    LogWarning("cannot read " + where + " (" + problem + "); it will not be saved this run");
  }
  // Added in every state, also when no preparation succeeded; persist() looks a row's table up in
  // this list.
  db.tables.push_back(table);
}

}  // namespace

// Always answers with a store, so the game can start whatever state the file is in. A damaged file
// is moved aside and opening is tried once more; if there is still no database, the settings live
// in memory for this run.
std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file,
                                                             const std::vector<const TableLayout*>& tables) {
  detail::PrefsOpening opened = detail::OpenPrefsFile(file, detail::PrefsAccess::Write);
  if (!opened.db && opened.damaged) {
    std::string why;
    std::filesystem::path aside = detail::MovePrefsAside(file, why);
    if (aside.empty()) {
      LogWarning("preference store " + file.string() + " is damaged (" + opened.error +
                 ") and could not be moved aside (" + why + "); settings will not be saved this run");
      return std::make_unique<MemoryPreferenceStore>();
    }
    LogWarning("preference store " + file.string() + " is damaged (" + opened.error + "); kept it as " +
               aside.string() + " and started with empty settings");
    // This second attempt can fail too; the check below then handles it like any other file that
    // does not open.
    opened = detail::OpenPrefsFile(file, detail::PrefsAccess::Write);
  }
  if (!opened.db) {
    LogWarning("cannot open preference store " + file.string() + " (" + opened.error +
               "); settings will not be saved this run");
    return std::make_unique<MemoryPreferenceStore>();
  }
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(opened.db)));
  // Fills the map directly instead of through the setters, so loading does not write the values
  // back to the file.
  WarnSkipped(file, detail::LoadPrefsRows(store->db_->handle, store->values_));
  for (const TableLayout* table : tables) {
    TableRows rows;
    OpenTable(file, *store->db_, *table, rows);
    // An empty table needs no entry, as rows() gives an empty list for a missing one.
    if (!rows.empty()) store->tables_.emplace(table->name, std::move(rows));
  }
  return store;
}

// Copies what can be read into a memory store and leaves the file as it is: unlike Open(), it
// moves nothing aside and creates no table. Problems are only warned about, and the result then
// lacks the part concerned.
std::unique_ptr<PreferenceStore> SqlitePreferenceStore::OpenToRead(const std::filesystem::path& file,
                                                                   const std::vector<const TableLayout*>& tables) {
  detail::PrefsOpening opened = detail::OpenPrefsFile(file, detail::PrefsAccess::Read);
  std::map<std::string, PrefValue> values;
  std::map<std::string, TableRows, std::less<>> rows;
  if (opened.db) {
    WarnSkipped(file, detail::LoadPrefsRows(opened.db->handle, values));
    for (const TableLayout* table : tables) {
      std::string problem;
      TableRows read;
      // Rows are taken over only from a usable table; whatever `read` holds in the other cases is
      // dropped.
      switch (detail::ReadTable(opened.db->handle, *table, read, problem)) {
        case detail::TableState::Usable:
          if (!read.empty()) rows.emplace(table->name, std::move(read));
          break;
        case detail::TableState::Missing: break;
        case detail::TableState::Unusable:
          LogWarning("preference store " + file.string() + ": its table " + table->name + " cannot be used (" +
                     problem + "); it is left as it is, and the game would start it anew, empty");
          break;
        case detail::TableState::Unreadable:
          LogWarning("cannot read preference store " + file.string() + ": its table " + table->name + " (" + problem +
                     ")");
          break;
      }
    }
  } else if (opened.damaged) {
    LogWarning("preference store " + file.string() + " is damaged (" + opened.error +
               "); it is left as it is, and the game would start with empty settings");
  } else if (!opened.nothingStored) {
    LogWarning("cannot read preference store " + file.string() + " (" + opened.error + ")");
  }
  return std::make_unique<MemoryPreferenceStore>(std::move(values), std::move(rows));
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Db> db) : db_(std::move(db)) {}
// Defaulted here, where Db is a complete type, as the unique_ptr needs to delete it.
SqlitePreferenceStore::~SqlitePreferenceStore() = default;

// Writes one set of changes, all or nothing. A single change needs no transaction of its own,
// because SQLite runs a lone statement atomically; one key plus one row makes two, so they are
// wrapped in BEGIN and COMMIT. After the first failure `ok` stops both loops.
bool SqlitePreferenceStore::persist(const PrefChanges& keys, const RowChanges& rows) {
  sqlite3* db = db_->handle;
  const bool grouped = keys.size() + rows.size() > 1;
  // IMMEDIATE asks for the write lock at the start, so a file locked by another writer shows up
  // before any row is written.
  bool ok = !grouped || Exec(db, "BEGIN IMMEDIATE");
  for (auto it = keys.begin(); ok && it != keys.end(); ++it) {
    sqlite3_stmt* s = db_->upsert;
    // The statement is reused for each key, and SQLite refuses new bindings on one that has been
    // stepped and not reset.
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, it->first.c_str(), -1, SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&it->second)) {
      sqlite3_bind_int64(s, 2, *i);
    } else {
      sqlite3_bind_double(s, 2, std::get<float>(it->second));
    }
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
    // A table the store was not opened with has no place in the file; its rows stay in memory.
    for (const Db::Table& table : db_->tables) {
      // Matches by name rather than by pointer, so two layout objects for the same table reach the
      // same entry.
      if (std::strcmp(table.layout->name, it->table->name) == 0) ok = detail::WriteRow(table, *it);
    }
  }
  if (grouped) ok = ok && Exec(db, "COMMIT");
  if (!ok) {
    if (grouped) Exec(db, "ROLLBACK");
    // Warns once per store; otherwise a full disk would add a line to the log with every setting
    // changed.
    if (!warned_) {
      LogWarning(std::string("cannot save settings (") + sqlite3_errmsg(db) + "); the game goes on with what it has");
      warned_ = true;
    }
  }
  return ok;
}

// These look the engine up on each call, so they follow an Engine::Scope or a replaced store.
int Prefs::GetInt(const std::string& key) { return Engine::current().prefs().getInt(key); }
float Prefs::GetFloat(const std::string& key) { return Engine::current().prefs().getFloat(key); }
void Prefs::SetInt(const std::string& key, int value) { Engine::current().prefs().setInt(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Engine::current().prefs().setFloat(key, value); }
const TableRows& Prefs::Rows(const TableLayout& table) { return Engine::current().prefs().rows(table); }
void Prefs::PutRow(const TableLayout& table, const TableRow& row) { Engine::current().prefs().putRow(table, row); }
void Prefs::EraseRow(const TableLayout& table, const TableRow& key) { Engine::current().prefs().eraseRow(table, key); }
// Calls to Prefs made inside `writes` join the group as long as the same engine stays current.
void Prefs::Group(const std::function<void()>& writes) { Engine::current().prefs().group(writes); }

}  // namespace engine
