// The game as a packager installs it: `cmake --install` into a staging folder (DESTDIR), the
// installed tree moved to another folder as a whole, and everything run from there.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kAppId = SIREN_APP_ID;

// The tree `cmake --install` made for the prefix /usr, moved from its staging folder to
// `prefix`, so that nothing in it can lean on where it was built or installed.
class InstalledTree {
 public:
  InstalledTree() {
    const fs::path staging = root_ / "staging";
    std::vector<std::string> env = test::Environment({"DESTDIR"});
    env.push_back("DESTDIR=" + staging.string());
    installRun_ = test::RunProgram(SIREN_CMAKE, {"--install", SIREN_BUILD_DIR, "--prefix", "/usr"}, env);
    if (installRun_.status != 0) return;
    fs::create_directories(prefix.parent_path());
    fs::rename(staging / "usr", prefix);
  }
  const test::GameRun& installRun() const { return installRun_; }
  fs::path share(const std::string& path) const { return prefix / "share" / path; }

  test::TempDir root_;
  const fs::path prefix = root_ / "moved" / "siren-city";

 private:
  test::GameRun installRun_;
};

int MeshesIn(const fs::path& dir) {
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    n += name.starts_with("navmesh-") && name.ends_with(".bin");
  }
  return n;
}

// A few seconds of Search and Destroy from the installed binary, with nothing pointing it at data.
test::GameRun PlayInstalled(const InstalledTree& tree, const fs::path& dataDir, const std::string& baked = "") {
  std::vector<std::string> env = test::Environment({"SIREN_ASSETS", "SIREN_BAKED"});
  if (!baked.empty()) env.push_back("SIREN_BAKED=" + baked);
  return test::RunProgram((tree.prefix / "bin/siren-city").string(),
                          {"--headless", "--seconds", "5", "--mode", "sd", "--summary", "--data-dir", dataDir.string(),
                           "--location-url", "http://127.0.0.1:9"},
                          env);
}

TEST(Install, TheMovedTreePlaysFromTheDataBesideItsBinary) {
  InstalledTree tree;
  ASSERT_EQ(tree.installRun().status, 0) << tree.installRun().out << tree.installRun().err;
  const fs::path shipped = tree.share("siren-city/baked");
  ASSERT_EQ(MeshesIn(shipped), 1) << "the installed tree ships the baked navigation mesh";
  test::TempDir emptyBaked;

  struct Case {
    const char* what;
    bool withoutShippedMesh;
    std::string bakedVariable;
    int bakedMeshes;  // left in the data directory by a bake at the play scene's start
  };
  const std::vector<Case> cases = {
      {"the shipped mesh is found: no bake", false, "", 0},
      {"SIREN_BAKED still wins over the installed mesh", false, emptyBaked.path().string(), 1},
      // The build tree still holds a mesh: only a binary that looked there would skip the bake.
      {"without its shipped mesh, the tree bakes: the build tree is never read", true, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.withoutShippedMesh) fs::rename(shipped, tree.root_ / "mesh-aside");
    test::TempDir data;
    test::GameRun run = PlayInstalled(tree, data.path(), c.bakedVariable);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.lastJson()["scene"], 2) << "the Search and Destroy scene is loaded";
    EXPECT_EQ(MeshesIn(data.path()), c.bakedMeshes);
    if (c.withoutShippedMesh) fs::rename(tree.root_ / "mesh-aside", shipped);
  }

  // The assets too come from the moved tree, and a missing one is named where it was looked for.
  const fs::path map = tree.share("siren-city/assets/city.map");
  fs::remove(map);
  test::TempDir data;
  test::GameRun run = PlayInstalled(tree, data.path());
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.err.find(map.string()), std::string::npos) << run.err;
}

std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The value of `key=` in a desktop entry, or empty.
std::string EntryValue(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
  }
  return "";
}

TEST(Install, TheDesktopFindsTheGameItsIconAndItsDescription) {
  InstalledTree tree;
  ASSERT_EQ(tree.installRun().status, 0) << tree.installRun().err;
  const fs::path entry = tree.share("applications/" + kAppId + ".desktop");
  const fs::path metainfo = tree.share("metainfo/" + kAppId + ".metainfo.xml");
  // appstreamcli fails on warnings as well as errors; desktop-file-validate prints nothing at all
  // for a clean file, but passes warnings and hints with status 0.
  struct Check {
    std::string program;
    std::vector<std::string> args;
    bool silentWhenClean;
  };
  for (const Check& check : {Check{"desktop-file-validate", {entry.string()}, true},
                             Check{"appstreamcli", {"validate", "--no-net", metainfo.string()}, false}}) {
    test::GameRun run = test::RunProgram(check.program, check.args, test::Environment());
    EXPECT_EQ(run.status, 0) << check.program << " (from scripts/install-deps):\n" << run.out << run.err;
    if (check.silentWhenClean) {
      EXPECT_EQ(run.out + run.err, "") << check.program;
    }
  }

  const std::string icon = EntryValue(Read(entry), "Icon");
  EXPECT_EQ(icon, kAppId);
  EXPECT_NE(Read(metainfo).find("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"),
            std::string::npos);
  for (int size : {16, 32, 48, 64, 128, 256, 512}) {
    const std::string edge = std::to_string(size);
    const fs::path png = tree.share("icons/hicolor/" + edge + "x" + edge + "/apps/" + icon + ".png");
    int w = 0, h = 0, channels = 0;
    ASSERT_TRUE(stbi_info(png.c_str(), &w, &h, &channels)) << png;
    EXPECT_EQ(w, size) << png;
    EXPECT_EQ(h, size) << png;
    EXPECT_EQ(channels, 4) << png << " has a transparent surround";
  }
  EXPECT_TRUE(fs::is_regular_file(tree.share("icons/hicolor/scalable/apps/" + icon + ".svg")));
  EXPECT_TRUE(fs::is_regular_file(tree.share("man/man6/siren-city.6.gz")));
  EXPECT_EQ(EntryValue(Read(entry), "Exec"), "siren-city") << "the binary is found on PATH in bin/";
  EXPECT_TRUE(fs::is_regular_file(tree.prefix / "bin/siren-city"));
}

}  // namespace
