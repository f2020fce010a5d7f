/*
 * Checks how baked meshes are stored and read back through two directories: the shipped one, which
 * is read first and not written, and the cache, where a fresh bake is saved. Each test first bakes
 * with both directories unset to get a reference answer, then puts files in some state and expects
 * the same answer again, with the files showing whether the mesh was loaded or baked. Both
 * directories are static settings shared by the tests, so every test sets them at its start and
 * puts back an empty cache and the Assets directory at its end.
 */
#include <DetourAlloc.h>
#include <DetourNavMesh.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/nav/detail/NavTileCache.h"
#include "engine/platform/Assets.h"
#include "tests/engine/nav/TestMap.h"
#include "tests/support/TempDir.h"

using engine::NavMeshSystem;

namespace {

// Lists the folder afresh at each call. Directory order is unspecified, so callers index the
// result just where a single file is expected.
std::vector<std::filesystem::path> StoredMeshes(const test::TempDir& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) out.push_back(e.path());
  return out;
}

// The mesh read back answers like the baked one, whatever happened to the stored file.
std::optional<engine::Vec3> BakeAndAsk() {
  // A new engine for each call, so no mesh is carried over in memory and any reuse must go through
  // the files.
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
  // The first bake with a cache directory finds it empty and writes the file; the call after it
  // can read that file. Answers are compared exactly, not within a tolerance.
  EXPECT_EQ(BakeAndAsk(), baked);
  auto stored = StoredMeshes(dir);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(BakeAndAsk(), baked) << "read back";

  const auto size = std::filesystem::file_size(stored[0]);
  // Half the file, one byte too few and seven too many. The bake in each round must restore the
  // full size, which is also what gives the next round a sound file to damage.
  for (auto damage : {size / 2, size - 1, size + 7}) {
    std::filesystem::resize_file(stored[0], damage);
    EXPECT_EQ(BakeAndAsk(), baked) << "file of " << damage << " bytes";
    EXPECT_EQ(std::filesystem::file_size(stored[0]), size) << "stored again";
  }
  {
    std::fstream f(stored[0], std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites in place, so the length stays right and a check of the size alone would let the
    // file through.
    f.seekp(static_cast<std::streamoff>(size - 3));
    f.put('\x5a');
  }
  EXPECT_EQ(BakeAndAsk(), baked) << "a changed byte fails the checksum";

  {
    engine::Engine engine;
    NavMeshSystem& nav = NavMeshSystem::get();
    test::AddSquareWithBuilding(nav);
    engine::NavBakeSettings wider;
    // The settings are part of what identifies a mesh: the same square with another radius is
    // stored under another name.
    wider.agentRadius = 2.0f;
    ASSERT_TRUE(nav.bake(wider));
  }
  // Still a single file, so storing the new mesh also removed the old one.
  ASSERT_EQ(StoredMeshes(dir).size(), 1u) << "other geometry replaces the stored mesh";
  EXPECT_NE(StoredMeshes(dir)[0], stored[0]);
  NavMeshSystem::setCacheDirectory({});
  NavMeshSystem::setShippedDirectory(engine::Assets::bakedDirectory());
}

// Every file of a folder with its bytes and time, to show that nothing in it was rewritten.
using Files = std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>>;
// Keyed by file name, so two snapshots compare equal whatever order the directory is listed in,
// and an added or missing file shows as well.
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
  // Used without an Engine: bakeInto() takes its target folder as an argument, so the two static
  // directories play no part.
  NavMeshSystem nav;
  test::AddSquareWithBuilding(nav);
  EXPECT_TRUE(nav.bakeInto(dir.path(), settings));
  EXPECT_FALSE(nav.hasMesh()) << "writing a mesh does not load it";
  auto files = StoredMeshes(dir);
  EXPECT_EQ(files.size(), 1u);
  // The EXPECT above does not end the function, so an empty folder must not be indexed; the caller
  // gets an empty path.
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
  // Geometry and settings alone decide the name, so the cache file stored later must carry this
  // same one.
  const std::string name = Ship(shipped).filename().string();
  // The ageing has to come before the snapshot, since it changes the very times that the snapshot
  // records.
  Age(shipped);
  const Files shippedFiles = FilesIn(shipped);
  EXPECT_EQ(BakeAndAsk(), baked);
  EXPECT_EQ(FilesIn(shipped), shippedFiles) << "read, never written";
  EXPECT_TRUE(StoredMeshes(cache).empty()) << "loaded, so nothing was baked to store";

  engine::NavBakeSettings wider;
  wider.agentRadius = 2.0f;
  struct Case {
    const char* what;
    // Runs on a freshly written, sound file. Shipping the wider mesh from here replaces that file,
    // so the folder still holds just one.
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
         // Inverting the byte changes it whatever it held, so the case does not depend on the
         // contents of the mesh.
         const auto byte = static_cast<char>(~f.get());
         // Reading moved the position one byte on, so it is set back before writing.
         f.seekp(-3, std::ios::end);
         f.put(byte);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied for each case; otherwise the bake stored by the case before would be read and no
    // fresh one needed.
    for (const auto& e : std::filesystem::directory_iterator(cache.path())) std::filesystem::remove(e.path());
    // Shipping the square again also clears away what the previous case left in the folder.
    c.spoil(Ship(shipped));
    // Spoiling writes files too, so they are aged after it and before the snapshot.
    Age(shipped);
    const Files spoilt = FilesIn(shipped);
    EXPECT_EQ(BakeAndAsk(), baked) << "baked afresh";
    EXPECT_EQ(FilesIn(shipped), spoilt) << "the shipped folder is left as it was";
    ASSERT_EQ(StoredMeshes(cache).size(), 1u) << "the fresh bake is stored in the data directory";
    EXPECT_EQ(StoredMeshes(cache)[0].filename(), name);

    // The bake has just written this file; aged, it would show a second write by its time even if
    // the bytes came out the same.
    Age(cache);
    const Files stored = FilesIn(cache);
    EXPECT_EQ(BakeAndAsk(), baked);
    EXPECT_EQ(FilesIn(cache), stored) << "read back from the data directory, not baked and stored again";
  }
  NavMeshSystem::setCacheDirectory({});
  NavMeshSystem::setShippedDirectory(engine::Assets::bakedDirectory());
}

// ---- Tile data that a file's header and checksum vouch for but that is wrong inside ---------------

uint64_t KeyOf(const std::filesystem::path& file) {
  // The first eight characters, "navmesh-", are skipped; the next sixteen are the key in
  // hexadecimal, a full 64 bits.
  const std::string name = file.filename().string();  // navmesh-<16 hex digits>.bin
  return std::stoull(name.substr(8, 16), nullptr, 16);
}

// The sections of a tile, as Detour finds them after its header.
struct TileView {
  // These point into the caller's buffer and copy nothing: writing through them changes the tile,
  // and they are valid only as long as the buffer is.
  dtMeshHeader* header;
  float* verts;
  dtPoly* polys;
  dtPolyDetail* details;
  unsigned char* detailTris;
  dtBVNode* tree;

  explicit TileView(unsigned char* data) : header(reinterpret_cast<dtMeshHeader*>(data)) {
    // Rounds up to a multiple of 4, as Detour lays out its sections: 13 becomes 16, and 16 stays
    // 16.
    auto align = [](size_t n) { return (n + 3) & ~size_t{3}; };
    // The offsets come from the header's counts, so the view must be built while these are still
    // sound; a count changed later leaves the pointers where they are.
    const dtMeshHeader& h = *header;
    verts = reinterpret_cast<float*>(data + align(sizeof(dtMeshHeader)));
    // Twelve bytes a vertex: three floats.
    size_t at = align(sizeof(dtMeshHeader)) + align(12u * static_cast<size_t>(h.vertCount));
    polys = reinterpret_cast<dtPoly*>(data + at);
    // The links lie between the polygons and the details. They are stepped over without a pointer,
    // as are the detail vertices further down.
    at += align(sizeof(dtPoly) * static_cast<size_t>(h.polyCount)) +
          align(sizeof(dtLink) * static_cast<size_t>(h.maxLinkCount));
    details = reinterpret_cast<dtPolyDetail*>(data + at);
    at += align(sizeof(dtPolyDetail) * static_cast<size_t>(h.detailMeshCount)) +
          align(12u * static_cast<size_t>(h.detailVertCount));
    detailTris = data + at;
    // Four bytes a triangle: three corners and a byte of edge flags.
    at += align(4u * static_cast<size_t>(h.detailTriCount));
    tree = reinterpret_cast<dtBVNode*>(data + at);
  }
};

TEST(NavCache, TileDataThatDoesNotCheckOutIsPassedOverAndBakedAfresh) {
  NavMeshSystem::setShippedDirectory({});
  NavMeshSystem::setCacheDirectory({});
  const std::optional<engine::Vec3> baked = BakeAndAsk();
  ASSERT_TRUE(baked);
  test::TempDir cache;
  const std::filesystem::path file = Ship(cache);
  const uint64_t key = KeyOf(file);
  // The sound tile stays in memory as the source for every case, since the file itself is
  // overwritten again and again.
  const engine::detail::NavTileData good = engine::detail::LoadCachedTile(cache.path(), key);
  ASSERT_TRUE(good);
  const Files fresh = FilesIn(cache);

  struct Case {
    const char* what;
    std::function<void(TileView&)> spoil;
  };
  // Several values lie just past a limit. Detour numbers neighbours from 1, with 0 for none, so
  // polyCount + 1 is the first bad one; a tree leaf counts from 0, so polyCount itself is. 1e30 is
  // a valid float, but its square overflows to infinity. A negative tree index is a skip length,
  // and INT_MIN has no positive counterpart to skip by.
  const Case cases[] = {
      {"more polygons than the data holds", [](TileView& t) { t.header->polyCount += 1; }},
      {"a negative vertex count", [](TileView& t) { t.header->vertCount = -3; }},
      {"no room for links", [](TileView& t) { t.header->maxLinkCount = 0; }},
      {"an off-mesh connection", [](TileView& t) { t.header->offMeshConCount = 1; }},
      {"bounds that are not numbers", [](TileView& t) { t.header->bmax[0] = std::nanf(""); }},
      {"a vertex that is not a number", [](TileView& t) { t.verts[4] = std::nanf(""); }},
      {"a vertex whose square is no number", [](TileView& t) { t.verts[3] = 1e30f; }},
      {"a polygon corner past the vertices", [](TileView& t) { t.polys[0].verts[1] = 60000; }},
      {"a polygon of seven corners", [](TileView& t) { t.polys[0].vertCount = 7; }},
      {"a neighbour past the polygons",
       [](TileView& t) { t.polys[0].neis[0] = static_cast<unsigned short>(t.header->polyCount + 1); }},
      {"a polygon marked as an off-mesh connection",
       [](TileView& t) { t.polys[0].setType(DT_POLYTYPE_OFFMESH_CONNECTION); }},
      {"detail triangles past their table",
       [](TileView& t) { t.details[0].triBase = static_cast<unsigned int>(t.header->detailTriCount); }},
      {"a detail corner past its vertices", [](TileView& t) { t.detailTris[0] = 250; }},
      {"a polygon without detail triangles", [](TileView& t) { t.details[0].triCount = 0; }},
      {"detail triangles with no edge on the polygon's boundary",
       [](TileView& t) {
         // Clears the flag byte of each triangle of the first polygon, which leaves none of them
         // marked as lying on its boundary.
         for (int i = 0; i < t.details[0].triCount; ++i) t.detailTris[(t.details[0].triBase + i) * 4 + 3] = 0;
       }},
      {"a tree leaf past the polygons", [](TileView& t) { t.tree[t.header->bvNodeCount - 1].i = t.header->polyCount; }},
      {"a tree skip past its end", [](TileView& t) { t.tree[0].i = -(t.header->bvNodeCount + 1); }},
      {"the smallest skip there is", [](TileView& t) { t.tree[0].i = INT_MIN; }},
  };
  NavMeshSystem::setCacheDirectory(cache.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Allocated with dtAlloc because the buffer is released with dtFree; the two have to match.
    engine::detail::NavTileData bad{{static_cast<unsigned char*>(dtAlloc(good.size, DT_ALLOC_PERM)), dtFree},
                                    good.size};
    // A new copy for each case, so the damage done by one does not carry over into the next.
    std::memcpy(bad.bytes.get(), good.bytes.get(), static_cast<size_t>(good.size));
    TileView view(bad.bytes.get());
    // The tree cases write to the first and the last node, so there must be at least one.
    ASSERT_GT(view.header->bvNodeCount, 0);
    c.spoil(view);
    ASSERT_TRUE(engine::detail::StoreCachedTile(cache.path(), key, bad));  // a file whose checksum holds
    // Asked directly first, to show that the loader itself refuses the tile; the bake below then
    // goes the whole way round.
    EXPECT_FALSE(engine::detail::LoadCachedTile(cache.path(), key));
    EXPECT_EQ(BakeAndAsk(), baked);
    // Only the bytes are compared, not the time, because the file has been written again since the
    // snapshot.
    EXPECT_EQ(FilesIn(cache).begin()->second.first, fresh.begin()->second.first) << "the fresh bake is stored";
  }
  NavMeshSystem::setCacheDirectory({});
  NavMeshSystem::setShippedDirectory(engine::Assets::bakedDirectory());
}

// A FIFO would hold the start until someone wrote to it, /dev/zero never ends and a huge file
// would be read whole: each is passed over with a warning naming it, and the mesh is baked.
TEST(NavCache, SomethingOtherThanAMeshFileInItsPlaceIsPassedOverWithAWarning) {
  NavMeshSystem::setShippedDirectory({});
  NavMeshSystem::setCacheDirectory({});
  const std::optional<engine::Vec3> baked = BakeAndAsk();
  ASSERT_TRUE(baked);
  test::TempDir cache;
  // Shipped for the sake of its path: the file is removed before each case and something else is
  // put under its name.
  const std::filesystem::path file = Ship(cache);
  struct Case {
    const char* what;
    std::function<void()> put;
    const char* warning;
  };
  const Case cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "a FIFO, not a regular file"},
      {"a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "a device, not a regular file"},
      {"a huge file",
       [&] {
         std::ofstream(file).close();
         // 8 << 30 is 8589934592, the number of bytes the expected warning has to name.
         std::filesystem::resize_file(file, uint64_t{8} << 30);  // sparse: takes no room
       },
       "8589934592 bytes, more than the limit of"},
  };
  NavMeshSystem::setCacheDirectory(cache.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case's bake stored. On a symbolic link this removes the link and
    // not its target.
    std::filesystem::remove(file);
    c.put();
    // Opened after the odd file is in place, so the captured text is that of the bake alone; the
    // capture has to be closed before the next case opens one.
    testing::internal::CaptureStderr();
    EXPECT_EQ(BakeAndAsk(), baked);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    // symlink_status does not follow links, so a link still standing there would fail: the bake
    // has to replace it, not write through it.
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(file)))
        << "the fresh bake took its place";
  }
  NavMeshSystem::setCacheDirectory({});
  NavMeshSystem::setShippedDirectory(engine::Assets::bakedDirectory());
}

}  // namespace
