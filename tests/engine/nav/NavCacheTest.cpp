#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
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
}

}  // namespace
