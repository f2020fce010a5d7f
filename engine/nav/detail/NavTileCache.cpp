/*
 * Keeps baked navigation tiles on disk, each as a fixed header followed by the raw Detour bytes.
 * The key hashed from the bake's input names the file and is repeated in its header, so changed
 * input leads to a name that is not there. Loading gives back an empty tile on any mismatch, while
 * storing clears earlier tiles, writes a temporary file and renames it into place. Both sides must
 * agree on the header layout and the checksum.
 */
#include "engine/nav/detail/NavTileCache.h"

#include <DetourAlloc.h>
#include <DetourNavMesh.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/nav/detail/NavTileCheck.h"
#include "engine/platform/DataFile.h"

namespace engine::detail {

namespace {

constexpr uint32_t kFileVersion = 1;
constexpr char kMagic[4] = {'S', 'C', 'N', 'V'};
constexpr uint32_t kMaxTileBytes = 64u << 20;  // the city's tile is 200 KB; anything this large is damage
constexpr const char* kPrefix = "navmesh-";
constexpr const char* kSuffix = ".bin";

// Written and read as raw memory: 4+4+8+8+4+4 makes 32 bytes with no padding, which `reserved`
// fills out. A change of layout needs a new kFileVersion.
struct Header {
  char magic[4];
  uint32_t version;
  uint64_t key;
  uint64_t checksum;
  uint32_t size;
  uint32_t reserved;
};

// FNV-1a, 64 bits: stable across runs and machines of one byte order, unlike std::hash.
class Hash {
 public:
  void add(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 1099511628211ull;
  }
  // Hashes the object's memory as it is, so T must have no padding and no pointers.
  template <class T>
  void add(const T& value) {
    add(&value, sizeof value);
  }
  uint64_t value() const { return value_; }

 private:
  uint64_t value_ = 14695981039346656037ull;
};

uint64_t Checksum(const unsigned char* bytes, size_t size) {
  Hash h;
  h.add(bytes, size);
  return h.value();
}

// The key is zero-padded to 16 hex digits, so 0x2a gives navmesh-000000000000002a.bin, 28
// characters.
std::filesystem::path FileOf(const std::filesystem::path& directory, uint64_t key) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%016llx%s", kPrefix, static_cast<unsigned long long>(key), kSuffix);
  return directory / name;
}

bool IsTileFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  return name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

}  // namespace

// Each array's length goes in before its data, so values cannot shift from one array to the other
// unnoticed. A new setting that affects the bake must be added to the list below, or stale tiles
// would still match.
uint64_t NavBakeKey(const std::vector<float>& vertices, const std::vector<int>& triangles,
                    const NavBakeSettings& settings) {
  Hash h;
  h.add(kFileVersion);
  h.add(static_cast<int>(DT_NAVMESH_VERSION));
  h.add(vertices.size());
  h.add(vertices.data(), vertices.size() * sizeof(float));
  h.add(triangles.size());
  h.add(triangles.data(), triangles.size() * sizeof(int));
  for (float f : {settings.agentRadius, settings.agentHeight, settings.stepHeight, settings.maxSlopeDegrees,
                  settings.cellSize, settings.cellHeight}) {
    h.add(f);
  }
  return h.value();
}

NavTileData LoadCachedTile(const std::filesystem::path& directory, uint64_t key) {
  auto opened = DataFile::open(FileOf(directory, key), sizeof(Header) + kMaxTileBytes);
  if (auto* problem = std::get_if<FileProblem>(&opened)) {
    // No file is the usual case; something that is there but cannot be a mesh is worth a word.
    if (!problem->missing) LogWarning("navigation: " + problem->message() + "; the mesh is baked instead");
    return {};
  }
  DataFile& file = std::get<DataFile>(opened);
  Header header{};
  if (!file.read(&header, sizeof header)) return {};
  // The exact size test catches cut-off and extended files before anything is allocated: a
  // 200000-byte tile needs a file of 200032.
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kFileVersion || header.key != key ||
      header.size == 0 || file.size() != sizeof header + header.size) {
    return {};
  }
  NavTileData tile;
  // Detour's allocator is paired with dtFree, so the tile frees its buffer on every early return
  // below.
  tile.bytes = {static_cast<unsigned char*>(dtAlloc(header.size, DT_ALLOC_PERM)), dtFree};
  if (!tile.bytes) return {};
  tile.size = static_cast<int>(header.size);
  // The order matters: the checksum needs the whole tile read, and only bytes that match it have
  // their structure examined.
  if (!file.read(tile.bytes.get(), header.size) || Checksum(tile.bytes.get(), header.size) != header.checksum ||
      !IsSoundTile(tile.bytes.get(), header.size)) {
    return {};
  }
  return tile;
}

bool StoreCachedTile(const std::filesystem::path& directory, uint64_t key, const NavTileData& tile) {
  if (!tile || directory.empty()) return false;
  std::error_code error;
  // This also removes a file stored under the same key, so a failed write below leaves no tile and
  // the next load finds none.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (IsTileFile(entry.path())) std::filesystem::remove(entry.path(), error);
  }
  const auto size = static_cast<uint32_t>(tile.size);
  Header header{};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.version = kFileVersion;
  header.key = key;
  header.checksum = Checksum(tile.bytes.get(), size);
  header.size = size;
  // Written beside the final name and renamed, so a reader never sees half a file.
  const std::filesystem::path final = FileOf(directory, key);
  std::filesystem::path temporary = final;
  temporary += ".tmp";
  {
    // The inner scope closes the stream before the rename.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(tile.bytes.get()), size);
    // A failed open or write leaves the stream in a failed state, so this one test covers them
    // all.
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  // A successful rename clears `error`, so a failure left over from the sweep above does not count
  // here.
  std::filesystem::rename(temporary, final, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace engine::detail
