#include "Script/Language/lang.h"

#include <nlohmann/json.hpp>

#include "engine/platform/Assets.h"

namespace {

// The table holds a few dozen short labels in some tens of kilobytes; a file or a text far beyond
// these is a mistake, and would cost the text layout gigabytes before anything showed.
constexpr uint64_t kMaxTableBytes = 1u << 20;
constexpr size_t kMaxTextBytes = 1024;

// In the order of the language index, which is also the order of the fields.
constexpr std::string lang::*kByIndex[lang::kLanguageCount] = {
    &lang::english, &lang::vietnamese, &lang::korean,  &lang::french,     &lang::german,  &lang::portuguese,
    &lang::chinese, &lang::indian,     &lang::russian, &lang::indonesian, &lang::spanish, &lang::turkish};
constexpr const char* kFieldNames[lang::kLanguageCount] = {"english", "vietnamese", "korean",  "french",
                                                           "german",  "portuguese", "chinese", "indian",
                                                           "russian", "indonesian", "spanish", "turkish"};

// "entry 3 (\"garage\")", or "entry 3" for an entry without a readable id.
std::string EntryName(const nlohmann::json& entry, size_t index) {
  std::string name = "entry " + std::to_string(index);
  auto id = entry.find("id");
  if (id != entry.end() && id->is_string()) name += " (" + id->dump() + ")";
  return name;
}

// The problem with one entry, or "" when it is sound.
std::string ProblemOf(const nlohmann::json& entry, size_t index, lang& out) {
  if (!entry.is_object()) return "is not an object";
  auto code = entry.find("code");
  if (code == entry.end() || !code->is_number_integer()) return "has no whole-number code";
  if (code->get<long long>() != static_cast<long long>(index)) {
    return "carries code " + code->dump() + "; labels find their text by position, so it must carry code " +
           std::to_string(index);
  }
  out.code = static_cast<int>(index);
  for (int l = 0; l < lang::kLanguageCount; ++l) {
    const std::string field = kFieldNames[l];
    auto text = entry.find(field);
    if (text == entry.end()) return "the " + field + " text is missing";
    if (!text->is_string()) return "the " + field + " text is not a string";
    const auto& value = text->get_ref<const std::string&>();
    if (value.empty()) return "the " + field + " text is empty";
    if (value.size() > kMaxTextBytes) {
      return "the " + field + " text is " + std::to_string(value.size()) + " bytes long, more than the limit of " +
             std::to_string(kMaxTextBytes);
    }
    out.*kByIndex[l] = value;
  }
  return "";
}

}  // namespace

const std::string* lang::inLanguage(int index) const {
  if (index < 0 || index >= kLanguageCount) return nullptr;
  return &(this->*kByIndex[index]);
}

TextTableResult ReadTextTable(std::string_view json, const std::string& file) {
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(json);
  } catch (const nlohmann::json::parse_error& e) {
    return TextTableError{file + ": not valid JSON near byte " + std::to_string(e.byte)};
  } catch (const nlohmann::json::exception&) {
    return TextTableError{file + ": not valid JSON: a number is out of range"};
  }
  if (!root.is_array() || root.empty()) return TextTableError{file + ": must hold a list of texts"};
  std::vector<lang> table(root.size());
  for (size_t i = 0; i < root.size(); ++i) {
    std::string problem = ProblemOf(root[i], i, table[i]);
    if (!problem.empty()) return TextTableError{file + ": " + EntryName(root[i], i) + ": " + problem};
  }
  return table;
}

TextTableResult LoadTextTable(std::string_view name) {
  const std::string file = engine::Assets::path(name).string();
  auto text = engine::Assets::readText(name, kMaxTableBytes);
  if (auto* problem = std::get_if<engine::FileProblem>(&text)) return TextTableError{problem->message()};
  return ReadTextTable(std::get<std::string>(text), file);
}
