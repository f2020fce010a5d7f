// The navigation mesh baked while building: it is the city's fresh bake, byte for byte, and both
// play scenes load it instead of baking.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "content/City.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/platform/Assets.h"
#include "tests/support/TempDir.h"

namespace {

using engine::NavMeshSystem;

// The navigation meshes in `dir`, by name, with their bytes.
std::map<std::string, std::string> MeshesIn(const std::filesystem::path& dir) {
  std::map<std::string, std::string> meshes;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().extension() != ".bin") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    meshes[e.path().filename().string()] = bytes.str();
  }
  return meshes;
}

TEST(BakeNav, TheShippedMeshIsTheCitysFreshBake) {
  test::TempDir fresh;
  NavMeshSystem nav;
  content::AddCityWalkableSurface(nav, content::City());
  ASSERT_TRUE(nav.bakeInto(fresh.path()));
  const auto shipped = MeshesIn(engine::Assets::bakedDirectory());
  ASSERT_EQ(shipped.size(), 1u) << "in " << engine::Assets::bakedDirectory();
  EXPECT_TRUE(shipped == MeshesIn(fresh.path())) << "same name (key) and same bytes";
}

TEST(BakeNav, BothPlayScenesLoadTheShippedMesh) {
  for (int scene : {2, 3}) {
    SCOPED_TRACE(scene);
    test::TempDir data;
    NavMeshSystem::setCacheDirectory(data.path());
    {
      engine::Engine engine;
      content::AddEngineSystems(engine, true);
      content::RegisterScenes(engine, {.locationUrl = "http://127.0.0.1:9"});
      engine.prefs().setInt("LanguageSet", 1);  // no location lookup
      engine.prefs().setInt("GameType", scene - 2);
      engine.loadSceneNow(scene);
      EXPECT_TRUE(NavMeshSystem::get().hasMesh());
    }
    NavMeshSystem::setCacheDirectory({});
    EXPECT_TRUE(MeshesIn(data.path()).empty()) << "a bake would have been stored in the data directory";
  }
}

}  // namespace
