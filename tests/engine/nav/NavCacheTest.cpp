#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/platform/Assets.h"
#include "tests/engine/nav/TestMap.h"
#include "tests/support/TempDir.h"

using engine::NavMeshSystem;

namespace {

std::vector<std::filesystem::path> StoredMeshes(const test::TempDir& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) out.push_back(e.path());
  return out;
}

// The mesh read back answers like the baked one, whatever happened to the stored file.
std::optional<engine::Vec3> BakeAndAsk() {
  engine::Engine engine;
  NavMeshSystem& nav = NavMeshSystem::get();
  test::AddSquareWithBuilding(nav);
  EXPECT_TRUE(nav.bake());
  return nav.findNearest({2, 0, 0});
}

TEST(NavCache, AStoredMeshIsReadBackAndADamagedOneIsBakedOver) {
  test::TempDir dir;
  NavMeshSystem::setShippedDirectory({});
  NavMeshSystem::setCacheDirectory({});
  const std::optional<engine::Vec3> baked = BakeAndAsk();
  ASSERT_TRUE(baked);

  NavMeshSystem::setCacheDirectory(dir.path());
  EXPECT_EQ(BakeAndAsk(), baked);
  auto stored = StoredMeshes(dir);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(BakeAndAsk(), baked) << "read back";

  const auto size = std::filesystem::file_size(stored[0]);
  for (auto damage : {size / 2, size - 1, size + 7}) {
    std::filesystem::resize_file(stored[0], damage);
    EXPECT_EQ(BakeAndAsk(), baked) << "file of " << damage << " bytes";
    EXPECT_EQ(std::filesystem::file_size(stored[0]), size) << "stored again";
  }
  {
    std::fstream f(stored[0], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size - 3));
    f.put('\x5a');
  }
  EXPECT_EQ(BakeAndAsk(), baked) << "a changed byte fails the checksum";

  {
    engine::Engine engine;
    NavMeshSystem& nav = NavMeshSystem::get();
    test::AddSquareWithBuilding(nav);
    engine::NavBakeSettings wider;
    wider.agentRadius = 2.0f;
    ASSERT_TRUE(nav.bake(wider));
  }
  ASSERT_EQ(StoredMeshes(dir).size(), 1u) << "other geometry replaces the stored mesh";
  EXPECT_NE(StoredMeshes(dir)[0], stored[0]);
  NavMeshSystem::setCacheDirectory({});
  NavMeshSystem::setShippedDirectory(engine::Assets::bakedDirectory());
}

// Every file of a folder with its bytes and time, to show that nothing in it was rewritten.
using Files = std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>;
Files FilesIn(const test::TempDir& dir) {
  Files files;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    files[e.path().filename().string()] = {bytes.str(), std::filesystem::last_write_time(e.path())};
  }
  return files;
}

// Sets every file a day back, so a rewrite shows in its time however soon it follows.
void Age(const test::TempDir& dir) {
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    std::filesystem::last_write_time(e.path(), std::filesystem::last_write_time(e.path()) - std::chrono::hours(24));
  }
}

// The test square baked into `dir` as the build's baking tool does; the file's path.
std::filesystem::path Ship(const test::TempDir& dir, const engine::NavBakeSettings& settings = {}) {
  NavMeshSystem nav;
  test::AddSquareWithBuilding(nav);
  EXPECT_TRUE(nav.bakeInto(dir.path(), settings));
  EXPECT_FALSE(nav.hasMesh()) << "writing a mesh does not load it";
  auto files = StoredMeshes(dir);
  EXPECT_EQ(files.size(), 1u);
  return files.empty() ? std::filesystem::path() : files[0];
}

TEST(NavCache, AShippedMeshIsReadFirstAndNeverWrittenAndAForeignOrDamagedOneIsPassedOver) {
  NavMeshSystem::setShippedDirectory({});
  NavMeshSystem::setCacheDirectory({});
  const std::optional<engine::Vec3> baked = BakeAndAsk();
  ASSERT_TRUE(baked);

  test::TempDir shipped, cache;
  NavMeshSystem::setShippedDirectory(shipped.path());
  NavMeshSystem::setCacheDirectory(cache.path());
  const std::string name = Ship(shipped).filename().string();
  Age(shipped);
  const Files shippedFiles = FilesIn(shipped);
  EXPECT_EQ(BakeAndAsk(), baked);
  EXPECT_EQ(FilesIn(shipped), shippedFiles) << "read, never written";
  EXPECT_TRUE(StoredMeshes(cache).empty()) << "loaded, so nothing was baked to store";

  engine::NavBakeSettings wider;
  wider.agentRadius = 2.0f;
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> spoil;  // given the shipped file of the square
  };
  const Case cases[] = {
      {"baked with other settings (it replaces the square's)", [&](const auto&) { Ship(shipped, wider); }},
      {"another key's mesh under this name",
       [&](const auto& file) { std::filesystem::rename(Ship(shipped, wider), file); }},
      {"cut short", [](const auto& file) { std::filesystem::resize_file(file, std::filesystem::file_size(file) - 1); }},
      {"a changed byte",
       [](const auto& file) {
         std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
         f.seekg(-3, std::ios::end);
         const auto byte = static_cast<char>(~f.get());
         f.seekp(-3, std::ios::end);
         f.put(byte);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : std::filesystem::directory_iterator(cache.path())) std::filesystem::remove(e.path());
    c.spoil(Ship(shipped));
    Age(shipped);
    const Files spoilt = FilesIn(shipped);
    EXPECT_EQ(BakeAndAsk(), baked) << "baked afresh";
    EXPECT_EQ(FilesIn(shipped), spoilt) << "the shipped folder is left as it was";
    ASSERT_EQ(StoredMeshes(cache).size(), 1u) << "the fresh bake is stored in the data directory";
    EXPECT_EQ(StoredMeshes(cache)[0].filename(), name);

    Age(cache);
    const Files stored = FilesIn(cache);
    EXPECT_EQ(BakeAndAsk(), baked);
    EXPECT_EQ(FilesIn(cache), stored) << "read back from the data directory, not baked and stored again";
  }
  NavMeshSystem::setCacheDirectory({});
  NavMeshSystem::setShippedDirectory(engine::Assets::bakedDirectory());
}

}  // namespace
