#pragma once
// The city map file: a grid of characters, one per cell, that a level designer edits by hand.
// The legend is documented at the top of assets/city.map; lines starting with ';' are comments.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace content {

enum class Cell : unsigned char { Road, Bridge, Building, Park, Plaza, Water, Ramp };

struct CityMap {
  int columns = 0;
  int rows = 0;
  std::vector<char> cells;  ///< row-major, row 0 is the north edge

  /// The character at (column, row); water outside the grid.
  char at(int column, int row) const;
  /// The kind of cell at (column, row); water outside the grid.
  Cell kind(int column, int row) const;
  /// Road or bridge: a cell cars drive along.
  bool isRoad(int column, int row) const;
};

/// Where and why a map could not be read. Lines and columns count from 1.
struct MapError {
  std::string file;
  int line = 0;
  int column = 0;
  std::string reason;
  /// "file:line:column: reason".
  std::string message() const;
};

using CityMapResult = std::variant<CityMap, MapError>;

/// Reads and checks the map file at `path`.
CityMapResult LoadCityMap(const std::string& path);
/// Checks map text; `file` only names it in errors.
CityMapResult ParseCityMap(std::string_view text, const std::string& file);

/// The kind of a legend character, or false for a character the legend does not know.
bool CellKindOf(char symbol, Cell& kind);
/// Building height tier 1..9 of a building character: its digit, or a value hashed from the cell for '#'.
int BuildingTier(char symbol, int column, int row);

}  // namespace content
