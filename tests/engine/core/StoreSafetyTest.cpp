// The store survives the process being killed at any moment and the medium failing under it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Prefs.h"
#include "tests/engine/core/WriterTable.h"
#include "tests/support/TempDir.h"

// POSIX leaves this declaration to the program; posix_spawn needs it to hand the environment on to
// the writer.
extern char** environ;

namespace {

// Every committed purchase is there whole: selection p means coins, record, car and the row of
// purchase p went with it, no later car is owned, and the rows before p - 1 were removed with it.
void ExpectWholeGroups(const engine::PreferenceStore& store) {
  int p = store.getInt("PlayerSelect");
  const engine::TableRows& rows = store.rows(kPurchases);
  // Before the first commit no part of a purchase may be visible.
  if (p == 0) {
    EXPECT_EQ(store.getInt("CoinNumber"), 0);
    EXPECT_TRUE(rows.empty());
    return;
  }
  std::vector<engine::TableRow> expected;
  // For p = 5 this expects the rows {4, 99996} and {5, 99995}. For p = 1 the lower bound keeps q
  // from starting at 0, leaving only {1, 99999}.
  for (int q = std::max(1, p - 1); q <= p; ++q) expected.push_back({std::int64_t{q}, std::int64_t{100000 - q}});
  EXPECT_EQ(std::vector<engine::TableRow>(rows.begin(), rows.end()), expected);
  EXPECT_EQ(store.getInt("CoinNumber"), 100000 - p);
  EXPECT_EQ(store.getFloat("TimeRecord"), static_cast<float>(p));
  EXPECT_EQ(store.getInt("car_num_" + std::to_string(p)), 1);
  EXPECT_EQ(store.getInt("car_num_" + std::to_string(p + 1)), 0);
}

// Opened for writing, as the next launch does, so a journal left by the kill is rolled back first.
bool IntegrityOk(const std::string& file) {
  if (!std::filesystem::exists(file)) return true;  // killed before it made the file
  sqlite3* db = nullptr;
  bool ok = false;
  // Without the create flag a missing file is an error, not a new empty database that would pass
  // the check.
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    }
    // Has to come before the close, since sqlite3_close refuses a connection that still has a
    // statement. It accepts the null of a failed prepare.
    sqlite3_finalize(s);
  }
  // Runs after a failed open as well, because SQLite usually still hands out a connection that
  // must be released.
  sqlite3_close(db);
  return ok;
}

int KillCount() {
  const char* n = std::getenv("SIREN_STORE_KILLS");
  // atoi gives 0 for text that is not a number, and the lower bound raises that to 1, so the test
  // cannot pass without a single kill.
  return n ? std::max(1, std::atoi(n)) : 200;
}

TEST(StoreSafety, KilledWritersLeaveWholeGroupsAndAHealthyFile) {
  test::TempDir dir;
  std::string file = (dir / "prefs.db").string();
  std::string writer = STORE_WRITER;
  // The fixed seed repeats the same delays in each run, but where a kill lands still depends on
  // the timing of the machine.
  std::mt19937 rng(7);
  int progressed = 0;
  for (int kill = 0; kill < KillCount(); ++kill) {
    char* argv[] = {writer.data(), file.data(), nullptr};
    pid_t pid = 0;
    // The file is kept from one kill to the next, so each writer starts from what the previous one
    // left behind.
    ASSERT_EQ(posix_spawn(&pid, writer.c_str(), nullptr, nullptr, argv, environ), 0);
    usleep(std::uniform_int_distribution<int>(500, 15000)(rng));
    ::kill(pid, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught, and waiting for the child ensures that it has ended before its
    // file is examined.
    waitpid(pid, &status, 0);
    // Checked before the store is opened, because Open may move a damaged file aside and start an
    // empty one, which would hide the damage.
    ASSERT_TRUE(IntegrityOk(file)) << "after kill " << kill;
    auto store = engine::SqlitePreferenceStore::Open(file, {&kPurchases});
    ExpectWholeGroups(*store);
    if (store->getInt("PlayerSelect") > 0) ++progressed;
    // The group checks are not fatal, so this stops the loop at the kill that first showed a
    // failure.
    if (testing::Test::HasFailure()) FAIL() << "after kill " << kill;
  }
  EXPECT_GT(progressed, 0) << "the writer never committed anything before it was killed";
}

// ---- A medium that fails ---------------------------------------------------------------------

// Wraps the default file system: after `failAt` file operations, one (or every later) operation
// reports an I/O error.
struct FaultyDisk {
  static inline sqlite3_vfs wrapped{};
  static inline sqlite3_vfs* real = nullptr;
  // Counts reads, writes and syncs, the operations that ask Fail, and goes on counting while
  // faults are off, so a test sets it back to 0 before choosing failAt.
  static inline long calls = 0;
  // A negative value switches the faults off.
  static inline long failAt = -1;
  static inline bool failForever = false;

  static bool Fail() {
    ++calls;
    // With failAt = 3 the third operation fails; with failForever set, the third and all later
    // ones do.
    return failAt >= 0 && (failForever ? calls >= failAt : calls == failAt);
  }
};

struct FaultyFile {
  // Must stay the first member: SQLite handles the block as an sqlite3_file, and the wrappers cast
  // that pointer back to FaultyFile.
  sqlite3_file base;
  // Allocated in FaultyOpen and owned by this wrapper until FaultyClose, or until the open itself
  // fails.
  sqlite3_file* real;
};

sqlite3_io_methods gMethods{};

// Relies on the calling function naming its file parameter f. The ## drops the comma when there
// are no further arguments, as for xSectorSize.
#define FORWARD(name, ...) \
  reinterpret_cast<FaultyFile*>(f)->real->pMethods->name(reinterpret_cast<FaultyFile*>(f)->real, ##__VA_ARGS__)

int FaultyWrite(sqlite3_file* f, const void* data, int n, sqlite3_int64 off) {
  // A failing write returns before it is forwarded, so none of its bytes reach the real file.
  return FaultyDisk::Fail() ? SQLITE_IOERR_WRITE : FORWARD(xWrite, data, n, off);
}
int FaultySync(sqlite3_file* f, int flags) { return FaultyDisk::Fail() ? SQLITE_IOERR_FSYNC : FORWARD(xSync, flags); }
int FaultyRead(sqlite3_file* f, void* data, int n, sqlite3_int64 off) {
  return FaultyDisk::Fail() ? SQLITE_IOERR_READ : FORWARD(xRead, data, n, off);
}
int FaultyClose(sqlite3_file* f) {
  auto* ff = reinterpret_cast<FaultyFile*>(f);
  int rc = ff->real->pMethods ? ff->real->pMethods->xClose(ff->real) : SQLITE_OK;
  sqlite3_free(ff->real);
  return rc;
}
// This and the wrappers down to FaultyCaps forward without asking Fail, so they neither fail nor
// move the count.
int FaultyTruncate(sqlite3_file* f, sqlite3_int64 size) { return FORWARD(xTruncate, size); }
int FaultySize(sqlite3_file* f, sqlite3_int64* size) { return FORWARD(xFileSize, size); }
int FaultyLock(sqlite3_file* f, int l) { return FORWARD(xLock, l); }
int FaultyUnlock(sqlite3_file* f, int l) { return FORWARD(xUnlock, l); }
int FaultyCheck(sqlite3_file* f, int* out) { return FORWARD(xCheckReservedLock, out); }
int FaultyControl(sqlite3_file* f, int op, void* arg) { return FORWARD(xFileControl, op, arg); }
int FaultySector(sqlite3_file* f) { return FORWARD(xSectorSize); }
int FaultyCaps(sqlite3_file* f) { return FORWARD(xDeviceCharacteristics); }

int FaultyOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  auto* ff = reinterpret_cast<FaultyFile*>(f);
  ff->real = static_cast<sqlite3_file*>(sqlite3_malloc(FaultyDisk::real->szOsFile));
  std::memset(ff->real, 0, static_cast<size_t>(FaultyDisk::real->szOsFile));
  int rc = FaultyDisk::real->xOpen(FaultyDisk::real, name, ff->real, flags, outFlags);
  // SQLite calls xClose whenever pMethods is set, even if the open failed. Null prevents a close
  // on the real file that is freed on the next line.
  ff->base.pMethods = rc == SQLITE_OK ? &gMethods : nullptr;
  if (rc != SQLITE_OK) sqlite3_free(ff->real);
  return rc;
}

void InstallFaultyDisk() {
  // Installing twice would find the wrapper as the default file system and make it forward to
  // itself.
  if (FaultyDisk::real) return;
  FaultyDisk::real = sqlite3_vfs_find(nullptr);
  // The leading 1 is the version of the method table; at that version SQLite does not use the
  // shared memory and mapping entries, which are null here.
  gMethods = {1,          FaultyClose,  FaultyRead,  FaultyWrite,   FaultyTruncate, FaultySync, FaultySize,
              FaultyLock, FaultyUnlock, FaultyCheck, FaultyControl, FaultySector,   FaultyCaps, nullptr,
              nullptr,    nullptr,      nullptr,     nullptr,       nullptr};
  // Copying keeps the functions not replaced below, such as deleting a file, so those run
  // unwrapped and uncounted.
  FaultyDisk::wrapped = *FaultyDisk::real;
  FaultyDisk::wrapped.zName = "faulty";
  // SQLite reserves this many bytes for each open file, so it must be the size of the wrapper;
  // FaultyOpen allocates the real file's part separately.
  FaultyDisk::wrapped.szOsFile = sizeof(FaultyFile);
  FaultyDisk::wrapped.xOpen = FaultyOpen;
  // The 1 makes this the default for connections that name no file system, and it stays registered
  // for the rest of the process.
  sqlite3_vfs_register(&FaultyDisk::wrapped, 1);
}

// Lays down the state that must outlive the fault, so it has to run while faults are off; the
// store is closed on return.
void SqlitePrefsSeed(const std::string& file) {
  auto store = engine::SqlitePreferenceStore::Open(file);
  store->setInt("GameOpen", 7);
  store->setInt("CoinNumber", 500);
}

// A purchase made on a failing medium: for each N the Nth file operation fails (once, or for good).
// The store never loses what was committed before, warns once, and the game goes on with the values
// in memory.
TEST(StoreSafety, FailingFileOperationsLoseNothingCommittedAndWarnOnce) {
  InstallFaultyDisk();
  for (bool forever : {false, true}) {
    // The loop ends itself once n exceeds the operations needed: if a run takes 40, then n = 41 is
    // the first pass in which no fault is hit.
    for (long n = 1;; ++n) {
      test::TempDir dir;
      std::string file = (dir / "prefs.db").string();
      FaultyDisk::failAt = -1;
      SqlitePrefsSeed(file);
      FaultyDisk::calls = 0;
      FaultyDisk::failAt = n;
      FaultyDisk::failForever = forever;
      testing::internal::CaptureStderr();
      auto store = engine::SqlitePreferenceStore::Open(file);
      store->group([&] {
        store->setInt("CoinNumber", 100);
        store->setInt("car_num_3", 1);
        store->setInt("PlayerSelect", 3);
      });
      store->setInt("GameScore", 50);
      std::string err = testing::internal::GetCapturedStderr();
      bool reached = FaultyDisk::calls < n;  // every operation ran before the fault would hit
      // Faults go off before the second Open, so that what follows judges the file's content and
      // not another failing read.
      FaultyDisk::failAt = -1;
      EXPECT_EQ(store->getInt("CoinNumber"), 100) << "n=" << n << " the game keeps what it has";
      EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 2) << err;
      auto reopened = engine::SqlitePreferenceStore::Open(file);
      EXPECT_EQ(reopened->getInt("GameOpen"), 7) << "n=" << n << " forever=" << forever << "\n" << err;
      int p = reopened->getInt("PlayerSelect");
      // The file may hold none of the group or all of it; a selection of 3 with the coins still at
      // 500 would be half a purchase.
      EXPECT_TRUE(p == 0 || (p == 3 && reopened->getInt("car_num_3") == 1 && reopened->getInt("CoinNumber") == 100))
          << "n=" << n;
      if (reached) break;
      // Keeps a store that repeats its operations without end from running this loop forever.
      ASSERT_LT(n, 2000) << "the operation never succeeded";
    }
  }
}

}  // namespace
