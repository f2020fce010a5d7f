/*
 * Reads a character grid into a CityMap and answers questions about its cells. Loading goes from a
 * size-capped file read to the parser, which takes the text line by line and returns either the
 * whole map or the first error it meets. One character table serves both the parser, which rejects
 * unknown symbols, and the later cell lookups.
 */
#include "content/city/CityMap.h"

#include <algorithm>
#include <sstream>

#include "engine/platform/DataFile.h"

namespace content {

namespace {

std::string Describe(char symbol) {
  if (symbol == '\t') return "a tab";
  if (static_cast<unsigned char>(symbol) < 32 || static_cast<unsigned char>(symbol) > 126) {
    std::ostringstream out;
    // The inner cast drops the sign: where char is signed, byte 0xe9 would otherwise widen to
    // 0xffffffe9.
    out << "byte 0x" << std::hex << (static_cast<unsigned>(static_cast<unsigned char>(symbol)));
    return out.str();
  }
  return std::string("'") + symbol + "'";
}

// The city is 40 cells a side. What a play scene builds and bakes grows with the map's area (a map
// three times as wide takes the bake 400 MB), so a map far larger than any city is refused before
// it is built, and a file far larger than such a map before it is read.
constexpr int kMaxSide = 128;
// The largest grid has 128 x 128 = 16384 cells, so this leaves ample room for comments.
constexpr uint64_t kMaxMapBytes = 1u << 20;

bool IsComment(std::string_view line) { return !line.empty() && line.front() == ';'; }

// The parser splits at '\n' only, so a file with Windows line ends leaves a '\r' that would count
// as an extra, unknown cell.
std::string_view WithoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

// Leaves `kind` untouched for an unknown symbol; CityMap::kind relies on that to keep its default.
bool CellKindOf(char symbol, Cell& kind) {
  switch (symbol) {
    case '=':
    case '|':
    case '+': kind = Cell::Road; return true;
    case 'B': kind = Cell::Bridge; return true;
    case '#':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9': kind = Cell::Building; return true;
    case 'P': kind = Cell::Park; return true;
    case '.': kind = Cell::Plaza; return true;
    case '~': kind = Cell::Water; return true;
    case '^':
    case 'v':
    case '<':
    case '>': kind = Cell::Ramp; return true;
    default: return false;
  }
}

int BuildingTier(char symbol, int column, int row) {
  if (symbol >= '1' && symbol <= '9') return symbol - '0';
  // '#' leaves the height to the city: a small integer hash keeps it stable across runs and edits elsewhere.
  unsigned h = static_cast<unsigned>(column) * 73856093u ^ static_cast<unsigned>(row) * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // The result is 2 to 6; cell (0, 0) hashes to 0 and gets 2.
  return 2 + static_cast<int>(h % 5u);
}

char CityMap::at(int column, int row) const {
  // Reading water past the edge lets callers look at neighbours of border cells without bounds
  // checks of their own.
  if (column < 0 || row < 0 || column >= columns || row >= rows) return '~';
  return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
}

Cell CityMap::kind(int column, int row) const {
  Cell result = Cell::Water;
  CellKindOf(at(column, row), result);
  return result;
}

bool CityMap::isRoad(int column, int row) const {
  const Cell k = kind(column, row);
  return k == Cell::Road || k == Cell::Bridge;
}

std::string MapError::message() const {
  return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + reason;
}

CityMapResult ParseCityMap(std::string_view text, const std::string& file) {
  CityMap map;
  int lineNumber = 0;
  int firstGridLine = 0;
  bool hasRoad = false;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = WithoutLineEnd(text.substr(0, end));
    // A last line without '\n' leaves `end` at npos; emptying the text then ends the loop.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    ++lineNumber;
    if (line.empty() || IsComment(line)) continue;
    // `rows` stays 0 until a grid line is accepted, so the first one sets the width that later
    // ones must match.
    if (map.rows == 0) {
      if (line.size() > kMaxSide) {
        return MapError{file, lineNumber, kMaxSide + 1,
                        "row is " + std::to_string(line.size()) + " cells wide; a map is at most " +
                            std::to_string(kMaxSide) + " cells wide"};
      }
      map.columns = static_cast<int>(line.size());
      firstGridLine = lineNumber;
    }
    if (map.rows == kMaxSide) {
      return MapError{file, lineNumber, 1, "the map has more than " + std::to_string(kMaxSide) + " rows"};
    }
    for (size_t i = 0; i < line.size(); ++i) {
      Cell kind{};
      if (!CellKindOf(line[i], kind)) {
        return MapError{file, lineNumber, static_cast<int>(i) + 1, "unknown map character " + Describe(line[i])};
      }
      hasRoad = hasRoad || kind == Cell::Road || kind == Cell::Bridge;
    }
    if (static_cast<int>(line.size()) != map.columns) {
      // Points at the first missing or surplus cell: against a width of 40, a row of 38 reports
      // column 39 and a row of 43 reports column 41.
      const int column = static_cast<int>(std::min(line.size(), static_cast<size_t>(map.columns))) + 1;
      return MapError{
          file, lineNumber, column,
          "row is " + std::to_string(line.size()) + " cells wide, the first row is " + std::to_string(map.columns)};
    }
    map.cells.insert(map.cells.end(), line.begin(), line.end());
    ++map.rows;
  }
  if (!hasRoad) {
    return MapError{file, firstGridLine == 0 ? 1 : firstGridLine, 1, "the map has no road"};
  }
  return map;
}

CityMapResult LoadCityMap(const std::string& path) {
  auto text = engine::ReadDataFile(path, kMaxMapBytes);
  if (auto* problem = std::get_if<engine::FileProblem>(&text)) {
    // Line and column 0 mark a problem with the file itself, since real positions count from 1.
    return MapError{path, 0, 0, problem->reason};
  }
  return ParseCityMap(std::get<std::string>(text), path);
}

}  // namespace content
