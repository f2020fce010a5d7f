#pragma once
// The preference store: integers and floats by string key. A missing key reads 0 or 0.0, and so
// does a key read with the other type. Every write is durable when the call returns.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/Recycler.h"

namespace engine {

using PrefValue = std::variant<int, float>;
/// Writes on their way to the medium; saved during play, so they live in recycled memory.
using PrefChanges =
    std::map<std::string, PrefValue, std::less<>, RecyclingAllocator<std::pair<const std::string, PrefValue>>>;

class PreferenceStore {
 public:
  virtual ~PreferenceStore() = default;
  int getInt(const std::string& key) const;
  float getFloat(const std::string& key) const;
  void setInt(const std::string& key, int value) { write({{key, value}}); }
  void setFloat(const std::string& key, float value) { write({{key, value}}); }
  /// Commits every write made inside `writes` together, or none of them.
  void group(const std::function<void()>& writes);
  /// Every stored key with its value, sorted by key.
  const std::map<std::string, PrefValue>& all() const { return values_; }

 protected:
  /// Makes the values durable together; false when the medium refused them.
  virtual bool persist(const PrefChanges& changes) = 0;
  std::map<std::string, PrefValue> values_;

 private:
  void write(const PrefChanges& changes);
  int groupDepth_ = 0;
  PrefChanges pendingGroup_;
};

/// Kept in memory only: for tests and for a device whose data directory cannot be used.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  MemoryPreferenceStore() = default;
  explicit MemoryPreferenceStore(std::map<std::string, PrefValue> values) { values_ = std::move(values); }

 protected:
  bool persist(const PrefChanges&) override { return true; }
};

/// Backed by an SQLite file.
class SqlitePreferenceStore : public PreferenceStore {
 public:
  /// Opens or creates the store; a damaged file, or one whose table this game cannot use, is moved
  /// aside (with a warning naming both paths, never over an earlier copy) and an empty store is
  /// started in its place. Rows the game cannot read are skipped with one warning; tables it does
  /// not know are left alone.
  static std::unique_ptr<PreferenceStore> Open(const std::filesystem::path& file);
  /// What the store holds, read without creating, changing or moving anything; a damaged file is
  /// reported and left as it is. Writes to the store returned stay in memory.
  static std::unique_ptr<PreferenceStore> OpenToRead(const std::filesystem::path& file);
  ~SqlitePreferenceStore() override;
  struct Db;  // the open database, private to the store's source

 protected:
  bool persist(const PrefChanges& changes) override;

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
  static void Group(const std::function<void()>& writes);
};

}  // namespace engine
