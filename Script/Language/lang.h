#pragma once
// One interface text in the game's twelve languages; the text table is a list of these.
#include <string>
#include <string_view>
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

/// Reads a text table: a JSON array of objects whose keys are the field names above. A missing
/// field reads empty; a file that is not such an array gives an empty table.
std::vector<lang> ReadTextTable(std::string_view json);
