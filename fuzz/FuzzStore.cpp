// Opening a damaged preference store: whatever bytes are in the file, the store opens (moving a
// damaged file aside) and reads and writes keys.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Prefs.h"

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
  auto store = engine::SqlitePreferenceStore::Open(dir / "prefs.db");
  store->setInt("CoinNumber", store->getInt("CoinNumber") + 3);
  store->getFloat("TimeRecord");
  return 0;
}
