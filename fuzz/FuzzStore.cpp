// Opening a damaged preference store: whatever bytes are in the file, the store opens (moving a
// damaged file or table aside) and reads and writes keys and rows.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Prefs.h"

namespace {

// Laid out as the game's tables are: a key of two columns, a real one and an optional one.
const engine::TableLayout kGames{"leaderboard",
                                 {{"mode", engine::TableColumn::Kind::Integer},
                                  {"game", engine::TableColumn::Kind::Integer},
                                  {"seconds", engine::TableColumn::Kind::Real},
                                  {"car", engine::TableColumn::Kind::Integer, true}},
                                 2};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "siren-fuzz-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    std::ofstream out(dir / "prefs.db", std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db", {&kGames});
  store->group([&] {
    store->setInt("CoinNumber", store->getInt("CoinNumber") + 3);
    store->putRow(kGames, {std::int64_t{0}, static_cast<std::int64_t>(store->rows(kGames).size()), 1.5, {}});
    if (!store->rows(kGames).empty()) store->eraseRow(kGames, store->rows(kGames).front());
  });
  store->getFloat("TimeRecord");
  return 0;
}
