#pragma once
// The location service's answer: the caller's country, read from JSON by key name.
#include <optional>
#include <string>
#include <string_view>

struct LocationMessage {
  std::string country;      // read but not used
  std::string countryCode;  // two upper-case letters, e.g. "BR"; empty when the answer had none

  /// Fills the fields from a JSON object, ignoring other keys; nothing when the text is not a JSON
  /// object or a field is not a string.
  static std::optional<LocationMessage> FromJson(std::string_view text);
};
