#include "Script/Language/lang.h"

#include <nlohmann/json.hpp>

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(lang, english, vietnamese, korean, french, german, portuguese, chinese,
                                                indian, russian, indonesian, spanish, turkish, code)

const std::string* lang::inLanguage(int index) const {
  // In the order of the language index, which is also the order of the fields.
  static constexpr std::string lang::*kByIndex[kLanguageCount] = {
      &lang::english, &lang::vietnamese, &lang::korean,  &lang::french,     &lang::german,  &lang::portuguese,
      &lang::chinese, &lang::indian,     &lang::russian, &lang::indonesian, &lang::spanish, &lang::turkish};
  if (index < 0 || index >= kLanguageCount) return nullptr;
  return &(this->*kByIndex[index]);
}

std::vector<lang> ReadTextTable(std::string_view json) {
  try {
    return nlohmann::json::parse(json).get<std::vector<lang>>();
  } catch (const nlohmann::json::exception&) {
    return {};
  }
}
