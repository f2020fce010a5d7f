#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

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

void PreferenceStore::group(const std::function<void()>& writes) {
  ++groupDepth_;
  writes();
  if (--groupDepth_ > 0) return;
  PrefChanges changes;
  changes.swap(pendingGroup_);
  if (!changes.empty()) write(std::move(changes));
}

void PreferenceStore::write(PrefChanges changes) {
  if (groupDepth_ > 0) {
    for (auto& [k, v] : changes) pendingGroup_[k] = v;
    return;
  }
  // The game keeps running on what it has when the medium fails: memory is always updated.
  persist(changes);
  for (auto& [k, v] : changes) values_[k] = v;
}

// ---------------------------------------------------------------------------------------------

struct SqlitePreferenceStore::Db {
  sqlite3* handle = nullptr;
  sqlite3_stmt* upsert = nullptr;
  ~Db() {
    sqlite3_finalize(upsert);
    sqlite3_close(handle);
  }
};

namespace {

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// A check that found the content wrong, as opposed to a medium that failed while it read: the
// check reports read failures as rows too ("... error code=266"), and those must not cost the
// player the file.
bool IsDamage(int rc, int primary, const std::string& verdict) {
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return true;
  if (rc != SQLITE_ROW) return false;
  size_t at = verdict.find("error code=");
  if (at == std::string::npos) return true;
  int code = std::atoi(verdict.c_str() + at + 11);
  return (code & 0xff) != SQLITE_IOERR && (code & 0xff) != SQLITE_NOMEM && (code & 0xff) != SQLITE_FULL;
}

// SQLite's own memory comes from recycled blocks, so saving during play does not reach the heap.
// SQLite asks a block's size back, which a sized block keeps.
void* SqliteAllocate(int size) {
  try {
    return AllocateSized(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int SqliteSize(void* p) { return static_cast<int>(SizeOfSized(p)); }
void SqliteFree(void* p) { FreeSized(p); }

void* SqliteReallocate(void* p, int size) {
  void* moved = SqliteAllocate(size);
  if (moved && p) std::memcpy(moved, p, static_cast<std::size_t>(std::min(size, SqliteSize(p))));
  if (moved) SqliteFree(p);
  return moved;
}

int SqliteRoundUp(int size) { return (size + 15) & ~15; }
int SqliteStart(void*) { return SQLITE_OK; }
void SqliteStop(void*) {}

// Before the first connection; a library some other code started already keeps the heap.
void UseRecycledMemory() {
  static const bool configured = [] {
    static const sqlite3_mem_methods methods{SqliteAllocate, SqliteFree,  SqliteReallocate, SqliteSize,
                                             SqliteRoundUp,  SqliteStart, SqliteStop,       nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
  }();
  (void)configured;
}

// Opens the file and checks it; nullptr when it is not a healthy store. `damaged` tells a file whose
// content is not a store (to be moved aside) from one the medium could not read or write (kept).
std::unique_ptr<SqlitePreferenceStore::Db> OpenChecked(const std::filesystem::path& file, std::string& error,
                                                       bool& damaged) {
  damaged = false;
  UseRecycledMemory();
  auto db = std::make_unique<SqlitePreferenceStore::Db>();
  int rc = sqlite3_open_v2(file.c_str(), &db->handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    error = db->handle ? sqlite3_errmsg(db->handle) : sqlite3_errstr(rc);
    return nullptr;
  }
  sqlite3_busy_timeout(db->handle, 2000);
  sqlite3_stmt* check = nullptr;
  std::string verdict;
  rc = sqlite3_prepare_v2(db->handle, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
  int primary = sqlite3_extended_errcode(db->handle) & 0xff;
  if (verdict.empty()) verdict = sqlite3_errmsg(db->handle);
  sqlite3_finalize(check);
  if (verdict != "ok") {
    error = verdict;
    damaged = IsDamage(rc, primary, verdict);
    return nullptr;
  }
  if (!Exec(db->handle, "PRAGMA synchronous=FULL") ||
      !Exec(db->handle, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value NOT NULL) WITHOUT ROWID") ||
      sqlite3_prepare_v2(db->handle,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, &db->upsert, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db->handle);
    return nullptr;
  }
  return db;
}

void LoadValues(sqlite3* db, std::map<std::string, PrefValue>& values) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER) {
      values[key] = static_cast<int>(sqlite3_column_int64(stmt, 1));
    } else {
      values[key] = static_cast<float>(sqlite3_column_double(stmt, 1));
    }
  }
  sqlite3_finalize(stmt);
}
}  // namespace

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file) {
  std::string error;
  bool damaged = false;
  auto db = OpenChecked(file, error, damaged);
  if (!db && damaged) {
    std::filesystem::path aside = file;
    aside += ".damaged-" + Timestamp();
    std::error_code ec;
    std::filesystem::rename(file, aside, ec);
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
      std::filesystem::path side = file;
      side += suffix;
      std::filesystem::path sideAside = aside;
      sideAside += suffix;
      std::error_code ignored;
      if (std::filesystem::exists(side, ignored)) std::filesystem::rename(side, sideAside, ignored);
    }
    if (ec) {
      LogWarning("preference store " + file.string() + " is damaged (" + error + ") and could not be moved to " +
                 aside.string() + " (" + ec.message() + "); settings will not be saved this run");
      return std::make_unique<MemoryPreferenceStore>();
    }
    LogWarning("preference store " + file.string() + " is damaged (" + error + "); kept it as " + aside.string() +
               " and started with empty settings");
    db = OpenChecked(file, error, damaged);
  }
  if (!db) {
    LogWarning("cannot open preference store " + file.string() + " (" + error +
               "); settings will not be saved this run");
    return std::make_unique<MemoryPreferenceStore>();
  }
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(db)));
  LoadValues(store->db_->handle, store->values_);
  return store;
}

SqlitePreferenceStore::SqlitePreferenceStore(std::unique_ptr<Db> db) : db_(std::move(db)) {}
SqlitePreferenceStore::~SqlitePreferenceStore() = default;

bool SqlitePreferenceStore::persist(const PrefChanges& changes) {
  sqlite3* db = db_->handle;
  bool grouped = changes.size() > 1;
  bool ok = !grouped || Exec(db, "BEGIN IMMEDIATE");
  for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
    sqlite3_stmt* s = db_->upsert;
    sqlite3_reset(s);
    sqlite3_bind_text(s, 1, it->first.c_str(), -1, SQLITE_TRANSIENT);
    if (const int* i = std::get_if<int>(&it->second)) {
      sqlite3_bind_int64(s, 2, *i);
    } else {
      sqlite3_bind_double(s, 2, std::get<float>(it->second));
    }
    ok = sqlite3_step(s) == SQLITE_DONE;
  }
  if (grouped) ok = ok && Exec(db, "COMMIT");
  if (!ok) {
    if (grouped) Exec(db, "ROLLBACK");
    if (!warned_) {
      LogWarning(std::string("cannot save settings (") + sqlite3_errmsg(db) + "); the game goes on with what it has");
      warned_ = true;
    }
  }
  return ok;
}

int Prefs::GetInt(const std::string& key) { return Engine::current().prefs().getInt(key); }
float Prefs::GetFloat(const std::string& key) { return Engine::current().prefs().getFloat(key); }
void Prefs::SetInt(const std::string& key, int value) { Engine::current().prefs().setInt(key, value); }
void Prefs::SetFloat(const std::string& key, float value) { Engine::current().prefs().setFloat(key, value); }
void Prefs::Group(const std::function<void()>& writes) { Engine::current().prefs().group(writes); }

}  // namespace engine
