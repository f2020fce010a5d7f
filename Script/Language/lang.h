#pragma once
// One interface text in the game's twelve languages; the text table is a list of these.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct lang {
  static constexpr int kLanguageCount = 12;

  std::string english;
  std::string vietnamese;
  std::string korean;
  std::string french;
  std::string german;
  std::string portuguese;
  std::string chinese;
  std::string indian;
  std::string russian;
  std::string indonesian;
  std::string spanish;
  std::string turkish;
  int code = 0;

  /// The text in the language with this index (0 english ... 11 turkish), or nullptr outside 0 to 11.
  const std::string* inLanguage(int index) const;
};

/// What is wrong with a text table, e.g. "texts.json: entry 3 (\"garage\"): the turkish text is missing".
struct TextTableError {
  std::string message;
};

using TextTableResult = std::variant<std::vector<lang>, TextTableError>;

/// Reads and checks a text table: a JSON array of objects whose keys are the field names above
/// (others, such as "id", are ignored). Labels find their text by position, so entry i must carry
/// code i, and every entry must hold all twelve texts. `file` only names the table in errors.
TextTableResult ReadTextTable(std::string_view json, const std::string& file);
/// Reads and checks the text table `name` in the assets folder.
TextTableResult LoadTextTable(std::string_view name);
