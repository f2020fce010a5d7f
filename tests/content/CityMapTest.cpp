#include <gtest/gtest.h>

#include "content/city/CityLayout.h"
#include "content/city/CityMap.h"

namespace {

using content::CityMap;
using content::MapError;

struct BadMap {
  const char* name;
  const char* text;
  int line;
  int column;
  const char* reason;
};

TEST(CityMap, ErrorsNameFileLineAndColumn) {
  const BadMap cases[] = {
      {"unknown character", "; legend\n+==\n=x=\n", 3, 2, "unknown map character 'x'"},
      {"tab", "+=\t=\n", 1, 3, "unknown map character a tab"},
      {"row too short", "+==+\n|..|\n==\n", 3, 3, "row is 2 cells wide, the first row is 4"},
      {"row too long", "+==\n|..|\n", 2, 4, "row is 4 cells wide, the first row is 3"},
      {"no road", "; only blocks\n\n##\n..\n", 3, 1, "the map has no road"},
      {"empty", "", 1, 1, "the map has no road"},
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

TEST(CityMap, MissingFileIsAnErrorNamingIt) {
  const content::CityMapResult result = content::LoadCityMap("/nonexistent/city.map");
  const auto* error = std::get_if<MapError>(&result);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(error->message().find("/nonexistent/city.map"), std::string::npos);
}

TEST(CityMap, SkipsCommentsAndWindowsLineEndsAndReadsOutsideAsWater) {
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
  ASSERT_NE(map, nullptr) << std::get<MapError>(result).message();
  EXPECT_GE(static_cast<float>(map->columns) * content::kCellSize, 600.0f);
  EXPECT_GE(static_cast<float>(map->rows) * content::kCellSize, 600.0f);
}

TEST(CityMap, BuildingTiersComeFromDigitsOrAStableHash) {
  EXPECT_EQ(content::BuildingTier('7', 3, 4), 7);
  const int hashed = content::BuildingTier('#', 3, 4);
  EXPECT_EQ(content::BuildingTier('#', 3, 4), hashed);
  EXPECT_GE(hashed, 1);
  EXPECT_LE(hashed, 9);
}

}  // namespace
