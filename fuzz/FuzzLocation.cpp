// The location service's answer: any body must parse or be refused, never crash, and can only
// ever name a country code that the language table then looks up.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Script/Language/LocationMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto message = LocationMessage::FromJson(std::string_view(reinterpret_cast<const char*>(data), size));
  if (message) {
    volatile size_t n = message->countryCode.size() + message->country.size();
    (void)n;
  }
  return 0;
}
