#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Prefs.h"
#include "tests/support/TempDir.h"

using engine::SqlitePreferenceStore;

namespace {

TEST(Prefs, MissingKeysAndTheOtherTypeReadAsZero) {
  engine::MemoryPreferenceStore store;
  EXPECT_EQ(store.getInt("CoinNumber"), 0);
  EXPECT_EQ(store.getFloat("GameVolume"), 0.0f);
  store.setFloat("GameVolume", 1.0f);
  EXPECT_EQ(store.getInt("GameVolume"), 0) << "a float read as an integer is missing";
  store.setInt("GameOpen", 3);
  EXPECT_EQ(store.getFloat("GameOpen"), 0.0f);
}

TEST(Prefs, WritesSurviveAReopen) {
  test::TempDir dir;
  {
    auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
    store->setInt("CoinNumber", 35);
    store->setFloat("TimeRecord", 61.25f);
    store->setFloat("GameVolume", 0.0f);
  }
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
  EXPECT_EQ(store->getInt("CoinNumber"), 35);
  EXPECT_EQ(store->getFloat("TimeRecord"), 61.25f);
  EXPECT_EQ(store->all().count("GameVolume"), 1u) << "0.0 is stored, not dropped";
}

TEST(Prefs, AGroupIsCommittedTogether) {
  test::TempDir dir;
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
  store->setInt("CoinNumber", 500);
  store->group([&] {
    store->setInt("CoinNumber", 100);
    store->setInt("car_num_3", 1);
    store->setInt("PlayerSelect", 3);
    EXPECT_EQ(store->getInt("car_num_3"), 0) << "nothing is visible before the group commits";
  });
  auto reopened = SqlitePreferenceStore::Open(dir / "prefs.db");
  EXPECT_EQ(reopened->getInt("CoinNumber"), 100);
  EXPECT_EQ(reopened->getInt("car_num_3"), 1);
  EXPECT_EQ(reopened->getInt("PlayerSelect"), 3);
}

TEST(Prefs, ADamagedFileIsMovedAsideAndAnEmptyStoreStarts) {
  test::TempDir dir;
  {
    std::ofstream bad(dir / "prefs.db", std::ios::binary);
    bad << std::string(4096, '\x5a');
  }
  testing::internal::CaptureStderr();
  auto store = SqlitePreferenceStore::Open(dir / "prefs.db");
  std::string warning = testing::internal::GetCapturedStderr();
  EXPECT_EQ(store->getInt("GameOpen"), 0);
  store->setInt("GameOpen", 1);
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("prefs.db.damaged-")) {
      ++aside;
      EXPECT_EQ(std::filesystem::file_size(entry.path()), 4096u) << "the player's file is kept as it was";
      EXPECT_NE(warning.find(entry.path().string()), std::string::npos) << warning;
    }
  }
  EXPECT_EQ(aside, 1);
  EXPECT_NE(warning.find((dir / "prefs.db").string()), std::string::npos);
  EXPECT_EQ(SqlitePreferenceStore::Open(dir / "prefs.db")->getInt("GameOpen"), 1);
}

TEST(Prefs, AnUnwritableLocationFallsBackToMemory) {
  testing::internal::CaptureStderr();
  auto store = SqlitePreferenceStore::Open("/proc/no-such-dir/prefs.db");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("warning"), std::string::npos);
  store->setInt("CoinNumber", 3);
  EXPECT_EQ(store->getInt("CoinNumber"), 3);
}

}  // namespace
