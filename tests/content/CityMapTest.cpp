/*
 * Checks how map text and map files become a CityMap or a MapError. ParseCityMap takes text plus a
 * name used in messages, and LoadCityMap takes a path. Both return a variant, so each test asks
 * for the alternative it expects with get_if and asserts the pointer before using it. That pointer
 * refers into the result, which must outlive it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "content/city/CityLayout.h"
#include "content/city/CityMap.h"
#include "tests/support/TempDir.h"

namespace {

using content::CityMap;
using content::MapError;

struct BadMap {
  const char* name;
  std::string text;
  int line;
  int column;
  const char* reason;
};

TEST(CityMap, ErrorsNameFileLineAndColumn) {
  // Lines and columns count from 1, and comment and blank lines count too. A row of the wrong
  // width is reported at the first cell missing or in excess: two cells where four are due gives
  // column 3, four where three are due gives column 4.
  const BadMap cases[] = {
      {"unknown character", "; legend\n+==\n=x=\n", 3, 2, "unknown map character 'x'"},
      {"tab", "+=\t=\n", 1, 3, "unknown map character a tab"},
      {"row too short", "+==+\n|..|\n==\n", 3, 3, "row is 2 cells wide, the first row is 4"},
      {"row too long", "+==\n|..|\n", 2, 4, "row is 4 cells wide, the first row is 3"},
      {"no road", "; only blocks\n\n##\n..\n", 3, 1, "the map has no road"},
      {"empty", "", 1, 1, "the map has no road"},
      {"too wide", "; wide\n+=" + std::string(127, '=') + "\n", 2, 129,
       "row is 129 cells wide; a map is at most 128 cells wide"},
  };
  for (const BadMap& bad : cases) {
    const content::CityMapResult result = content::ParseCityMap(bad.text, "maps/test.map");
    const auto* error = std::get_if<MapError>(&result);
    ASSERT_NE(error, nullptr) << bad.name;
    EXPECT_EQ(error->line, bad.line) << bad.name;
    EXPECT_EQ(error->column, bad.column) << bad.name;
    EXPECT_EQ(error->message(),
              "maps/test.map:" + std::to_string(bad.line) + ":" + std::to_string(bad.column) + ": " + bad.reason)
        << bad.name;
  }
}

TEST(CityMap, MoreRowsThanAMapMayHaveAreRefusedAtTheFirstOneTooMany) {
  std::string text = "; tall\n";
  for (int row = 0; row < 200; ++row) text += "+=+\n";
  const content::CityMapResult result = content::ParseCityMap(text, "tall.map");
  const auto* error = std::get_if<MapError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->message(), "tall.map:130:1: the map has more than 128 rows");
}

// Read without waiting on a FIFO and without reading a file far larger than any map.
TEST(CityMap, AMissingSpecialOrHugeFileIsAnErrorNamingItAndWhy) {
  test::TempDir dir;
  ASSERT_EQ(mkfifo((dir / "fifo.map").c_str(), 0600), 0);
  std::ofstream(dir / "huge.map").close();
  // resize_file needs an existing file, hence the empty one above. The 64-bit operand matters: 3
  // << 30 is 3221225472, too large for a 32-bit int.
  std::filesystem::resize_file(dir / "huge.map", uint64_t{3} << 30);  // sparse: takes no room
  const std::pair<std::string, std::string> cases[] = {
      {"/nonexistent/city.map", "cannot be opened"},
      {(dir / "fifo.map").string(), "a FIFO, not a regular file"},
      {"/dev/zero", "a device, not a regular file"},
      {(dir / "huge.map").string(), "3221225472 bytes, more than the limit of 1048576 bytes"},
  };
  for (const auto& [path, reason] : cases) {
    const content::CityMapResult result = content::LoadCityMap(path);
    const auto* error = std::get_if<MapError>(&result);
    ASSERT_NE(error, nullptr) << path;
    // rfind from position 0 matches only at the start. Errors about the file as a whole carry 0:0
    // as their position.
    EXPECT_EQ(error->message().rfind(path + ":0:0: ", 0), 0u) << error->message();
    EXPECT_NE(error->message().find(reason), std::string::npos) << error->message();
  }
}

TEST(CityMap, SkipsCommentsAndWindowsLineEndsAndReadsOutsideAsWater) {
  // A carriage return taken as a cell would make four columns, and the blank line taken as a row
  // would make three rows.
  const content::CityMapResult result = content::ParseCityMap("; a\r\n+=B\r\n\r\n|P~\r\n", "m");
  const auto* map = std::get_if<CityMap>(&result);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->columns, 3);
  EXPECT_EQ(map->rows, 2);
  EXPECT_EQ(map->kind(2, 0), content::Cell::Bridge);
  EXPECT_EQ(map->kind(1, 1), content::Cell::Park);
  EXPECT_TRUE(map->isRoad(2, 0));
  EXPECT_EQ(map->kind(-1, 0), content::Cell::Water);
  EXPECT_EQ(map->kind(0, 2), content::Cell::Water);
}

TEST(CityMap, TheCityIsLargeEnoughForAChase) {
  const content::CityMapResult result = content::LoadCityMap(SIREN_CITY_MAP);
  const auto* map = std::get_if<CityMap>(&result);
  // The message is evaluated only on failure, when the result does hold a MapError; otherwise
  // std::get would throw.
  ASSERT_NE(map, nullptr) << std::get<MapError>(result).message();
  EXPECT_GE(static_cast<float>(map->columns) * content::kCellSize, 600.0f);
  EXPECT_GE(static_cast<float>(map->rows) * content::kCellSize, 600.0f);
}

TEST(CityMap, BuildingTiersComeFromDigitsOrAStableHash) {
  EXPECT_EQ(content::BuildingTier('7', 3, 4), 7);
  const int hashed = content::BuildingTier('#', 3, 4);
  // Equal arguments must give an equal tier, so a random or stateful choice would fail here.
  EXPECT_EQ(content::BuildingTier('#', 3, 4), hashed);
  EXPECT_GE(hashed, 1);
  EXPECT_LE(hashed, 9);
}

}  // namespace
