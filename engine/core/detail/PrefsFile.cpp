#include "engine/core/detail/PrefsFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <new>
#include <system_error>

#include "engine/core/Recycler.h"

engine::SqlitePreferenceStore::Db::~Db() {
  for (Table& table : tables) {
    sqlite3_finalize(table.put);
    sqlite3_finalize(table.erase);
  }
  sqlite3_finalize(upsert);
  sqlite3_close(handle);
}

namespace engine::detail {

std::string StoreTimestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

std::string ColumnText(sqlite3_stmt* s, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
}

namespace {

constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};
constexpr int kMostAsideNames = 1000;

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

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

// SQLite reads a FIFO as a file that never answers; what is in the store's place is looked at
// before it is opened.
std::string NotAFile(const std::filesystem::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return "";
  return S_ISDIR(info.st_mode) ? "a directory, not a regular file" : "a special file, not a regular file";
}

// The quick check's verdict; `damaged` tells content that is wrong from a medium that failed.
bool Healthy(sqlite3* db, std::string& error, bool& damaged) {
  sqlite3_stmt* check = nullptr;
  std::string verdict;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) verdict = ColumnText(check, 0);
  int primary = sqlite3_extended_errcode(db) & 0xff;
  if (verdict.empty()) verdict = sqlite3_errmsg(db);
  sqlite3_finalize(check);
  if (verdict == "ok") return true;
  error = verdict;
  damaged = IsDamage(rc, primary, verdict);
  return false;
}

// Without a declared type a column keeps each value as it was bound: an INTEGER, REAL or TEXT
// affinity would turn the stored 1.0 of "GameVolume" into 1, or every number into text.
bool KeepsValuesAsTheyAre(std::string type) {
  for (char& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* changes : {"INT", "CHAR", "CLOB", "TEXT"}) {
    if (type.find(changes) != std::string::npos) return false;
  }
  return type.empty() || type.find("BLOB") != std::string::npos;
}

enum class Layout { Missing, Usable, Unusable, Unreadable };

// Whether the table of keys can hold what the game writes. A newer version may add tables, and
// columns the game leaves empty; a value column that changes numbers, a missing column or one that
// demands a value the game does not know make the store unusable.
Layout CheckLayout(sqlite3* db, std::string& why) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", -1, &s, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return Layout::Unreadable;
  }
  int rc = sqlite3_step(s);
  std::string type = rc == SQLITE_ROW ? ColumnText(s, 0) : "";
  sqlite3_finalize(s);
  if (rc == SQLITE_DONE) return Layout::Missing;
  if (rc != SQLITE_ROW) {
    why = sqlite3_errmsg(db);
    return Layout::Unreadable;
  }
  if (type != "table") {
    why = "prefs is a " + type + ", not a table";
    return Layout::Unusable;
  }
  const char* columns = "SELECT name, type, \"notnull\", dflt_value IS NULL FROM pragma_table_info('prefs')";
  if (sqlite3_prepare_v2(db, columns, -1, &s, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return Layout::Unreadable;
  }
  bool key = false, value = false;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW && why.empty()) {
    const std::string name = ColumnText(s, 0);
    if (sqlite3_stricmp(name.c_str(), "key") == 0) {
      key = true;
    } else if (sqlite3_stricmp(name.c_str(), "value") == 0) {
      value = true;
      if (!KeepsValuesAsTheyAre(ColumnText(s, 1))) why = "its value column has type " + ColumnText(s, 1);
    } else if (sqlite3_column_int(s, 2) != 0 && sqlite3_column_int(s, 3) != 0) {
      why = "its column " + name + " needs a value this game does not know";
    }
  }
  bool readAll = rc == SQLITE_DONE || rc == SQLITE_ROW;
  if (!readAll) why = sqlite3_errmsg(db);
  sqlite3_finalize(s);
  if (!readAll) return Layout::Unreadable;
  if (why.empty() && !key) why = "its table of keys has no key column";
  if (why.empty() && !value) why = "its table of keys has no value column";
  return why.empty() ? Layout::Usable : Layout::Unusable;
}

// Renames `from` to `to` unless something has that name already.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, int& error) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  error = errno;
  if (error != EINVAL && error != ENOSYS) return false;
#endif
  // A file system without the flag: a hard link is refused just as well when the name is taken.
  if (::link(from.c_str(), to.c_str()) != 0) {
    error = errno;
    return false;
  }
  ::unlink(from.c_str());
  return true;
}

bool AnyExists(const std::filesystem::path& base) {
  std::error_code ignored;
  if (std::filesystem::exists(std::filesystem::symlink_status(base, ignored))) return true;
  for (const char* suffix : kSideSuffixes) {
    std::filesystem::path side = base;
    side += suffix;
    if (std::filesystem::exists(std::filesystem::symlink_status(side, ignored))) return true;
  }
  return false;
}

}  // namespace

PrefsOpening OpenPrefsFile(const std::filesystem::path& file, PrefsAccess access) {
  PrefsOpening result;
  const bool reading = access == PrefsAccess::Read;
  std::error_code ignored;
  if (reading && !std::filesystem::exists(file, ignored)) {
    result.nothingStored = true;
    return result;
  }
  if (std::string kind = NotAFile(file); !kind.empty()) {
    result.error = kind;
    return result;
  }
  UseRecycledMemory();
  auto db = std::make_unique<SqlitePreferenceStore::Db>();
  // Reading opens for writing too, without creating, so that a journal left by a killed game is
  // rolled back and the committed values are read; nothing else is ever written.
  const int flags = SQLITE_OPEN_READWRITE | (reading ? 0 : SQLITE_OPEN_CREATE);
  int rc = sqlite3_open_v2(file.c_str(), &db->handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    result.error = db->handle ? sqlite3_errmsg(db->handle) : sqlite3_errstr(rc);
    return result;
  }
  sqlite3_busy_timeout(db->handle, 2000);
  if (!Healthy(db->handle, result.error, result.damaged)) return result;
  Layout layout = CheckLayout(db->handle, result.error);
  if (layout == Layout::Unreadable) return result;
  if (layout == Layout::Unusable) {
    result.damaged = true;
    return result;
  }
  if (layout == Layout::Missing && reading) {
    result.nothingStored = true;
    return result;
  }
  if (!reading && (!Exec(db->handle, "PRAGMA synchronous=FULL") ||
                   !Exec(db->handle,
                         "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value NOT NULL) "
                         "WITHOUT ROWID"))) {
    result.error = sqlite3_errmsg(db->handle);
    return result;
  }
  // Preparing writes nothing; it fails on a table whose keys are not unique, which would keep every
  // value ever written.
  rc = sqlite3_prepare_v2(db->handle,
                          "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                          -1, &db->upsert, nullptr);
  if (rc != SQLITE_OK) {
    result.error = sqlite3_errmsg(db->handle);
    result.damaged = (rc & 0xff) == SQLITE_ERROR;
    return result;
  }
  result.db = std::move(db);
  return result;
}

int LoadPrefsRows(sqlite3* db, std::map<std::string, PrefValue>& values) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &s, nullptr) != SQLITE_OK) return 0;
  int skipped = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT) {
      ++skipped;
      continue;
    }
    const std::string key = ColumnText(s, 0);
    if (sqlite3_column_type(s, 1) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(s, 1);
      if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        ++skipped;
        continue;
      }
      values[key] = static_cast<int>(v);
    } else if (sqlite3_column_type(s, 1) == SQLITE_FLOAT) {
      double v = sqlite3_column_double(s, 1);
      if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        ++skipped;
        continue;
      }
      values[key] = static_cast<float>(v);
    } else {
      ++skipped;
    }
  }
  sqlite3_finalize(s);
  return skipped;
}

std::filesystem::path MovePrefsAside(const std::filesystem::path& file, std::string& error) {
  const std::string stamp = ".damaged-" + StoreTimestamp();
  for (int n = 1; n <= kMostAsideNames; ++n) {
    std::filesystem::path aside = file;
    aside += stamp + (n == 1 ? "" : "-" + std::to_string(n));
    if (AnyExists(aside)) continue;
    int code = 0;
    if (!RenameNoReplace(file, aside, code)) {
      if (code == EEXIST) continue;  // taken since it was looked at
      error = std::strerror(code);
      return {};
    }
    for (const char* suffix : kSideSuffixes) {
      std::filesystem::path side = file, sideAside = aside;
      side += suffix;
      sideAside += suffix;
      std::error_code ignored;
      if (std::filesystem::exists(std::filesystem::symlink_status(side, ignored))) {
        RenameNoReplace(side, sideAside, code);
      }
    }
    return aside;
  }
  error = "every name for a kept copy is taken";
  return {};
}

}  // namespace engine::detail
