#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Script/Language/lang.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Future.h"
#include "engine/core/Ref.h"

namespace engine {
class Font;
}

// What every localized label shares: the text table and the two fonts. On the first launch of an installation it
// also picks the interface language from the player's country, asked once of a location service.
class Language : public engine::Behaviour {
 public:
  static constexpr const char* kDefaultLocationUrl = "http://ip-api.com";

  static inline engine::Ref<Language> Instant;
  std::vector<lang> Texts;
  std::shared_ptr<engine::Font> englishFont;
  std::shared_ptr<engine::Font> otherFont;
  std::string locationUrl = kDefaultLocationUrl;  // base address of the location service
  std::string textsFile = "texts.json";           // the text table in the assets folder

  void OnCreate() override;
  void OnStart() override;
  /// The caller's country code, "Unknown" when the lookup failed, or "" when it could not start.
  engine::Future<std::string> GetLocationAsync();

  /// The language index a country code selects, or -1 for every other code.
  static int LanguageOfCountry(std::string_view countryCode);

 private:
  engine::Routine DetectLanguage();
};
