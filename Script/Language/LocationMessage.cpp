/*
 * Parses the location service's answer through nlohmann's generated reader, whose with-default
 * form leaves a missing key's field empty instead of throwing.
 */
#include "Script/Language/LocationMessage.h"

#include <nlohmann/json.hpp>

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LocationMessage, country, countryCode)

std::optional<LocationMessage> LocationMessage::FromJson(std::string_view text) {
  try {
    auto json = nlohmann::json::parse(text);
    if (!json.is_object()) return std::nullopt;
    return json.get<LocationMessage>();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}
