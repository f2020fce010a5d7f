#include "engine/platform/Assets.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

namespace fs = std::filesystem;

bool Inside(const fs::path& file, const fs::path& folder) {
  auto [end, rest] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return end == folder.end();
}

// A binary inside the build tree that made it reads the source and build trees, as it always has.
// Any other (installed, or the installed tree moved elsewhere) reads only the data beside itself,
// found through the path from its own folder to the installed data, so the tree runs wherever it
// lies. An empty result means the build trees.
const fs::path& InstalledData() {
  static const fs::path data = [] {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    const fs::path buildTree = fs::weakly_canonical(SIREN_BUILD_DIR, ec);
    if (exe.empty() || Inside(exe, buildTree)) return fs::path();
    return (exe.parent_path() / SIREN_DATA_FROM_BINARY).lexically_normal();
  }();
  return data;
}

// A folder named by a variable wins; then the installed data's `folder`; then the build's own.
fs::path DataFolder(const char* variable, const char* folder, const char* buildTree) {
  if (variable && *variable) return variable;
  return InstalledData().empty() ? fs::path(buildTree) : InstalledData() / folder;
}

}  // namespace

std::filesystem::path Assets::path(std::string_view name) {
  return DataFolder(std::getenv("SIREN_ASSETS"), "assets", SIREN_ASSET_DIR) / name;
}

// Read only: the game never writes there, whatever it finds.
std::filesystem::path Assets::bakedDirectory() {
  return DataFolder(std::getenv("SIREN_BAKED"), "baked", SIREN_BAKED_DIR);
}

std::variant<std::string, FileProblem> Assets::readText(std::string_view name, uint64_t maxBytes) {
  return ReadDataFile(path(name), maxBytes);
}

}  // namespace engine
