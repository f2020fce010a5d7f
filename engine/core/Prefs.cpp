#include "engine/core/Prefs.h"

#include <sqlite3.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/detail/PrefsFile.h"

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
  if (!changes.empty()) write(changes);
}

void PreferenceStore::write(const PrefChanges& changes) {
  if (groupDepth_ > 0) {
    for (auto& [k, v] : changes) pendingGroup_[k] = v;
    return;
  }
  // The game keeps running on what it has when the medium fails: memory is always updated.
  persist(changes);
  for (auto& [k, v] : changes) values_[k] = v;
}

// ---------------------------------------------------------------------------------------------

namespace {

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

void WarnSkipped(const std::filesystem::path& file, int skipped) {
  if (skipped == 0) return;
  LogWarning("preference store " + file.string() + ": skipped " + std::to_string(skipped) +
             " row(s) this game cannot read (a key that is not text, or a value that is not a number it stores)");
}

}  // namespace

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& file) {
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
    opened = detail::OpenPrefsFile(file, detail::PrefsAccess::Write);
  }
  if (!opened.db) {
    LogWarning("cannot open preference store " + file.string() + " (" + opened.error +
               "); settings will not be saved this run");
    return std::make_unique<MemoryPreferenceStore>();
  }
  std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(std::move(opened.db)));
  WarnSkipped(file, detail::LoadPrefsRows(store->db_->handle, store->values_));
  return store;
}

std::unique_ptr<PreferenceStore> SqlitePreferenceStore::OpenToRead(const std::filesystem::path& file) {
  detail::PrefsOpening opened = detail::OpenPrefsFile(file, detail::PrefsAccess::Read);
  std::map<std::string, PrefValue> values;
  if (opened.db) {
    WarnSkipped(file, detail::LoadPrefsRows(opened.db->handle, values));
  } else if (opened.damaged) {
    LogWarning("preference store " + file.string() + " is damaged (" + opened.error +
               "); it is left as it is, and the game would start with empty settings");
  } else if (!opened.nothingStored) {
    LogWarning("cannot read preference store " + file.string() + " (" + opened.error + ")");
  }
  return std::make_unique<MemoryPreferenceStore>(std::move(values));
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
