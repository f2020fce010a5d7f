#include "Script/Language/Language.h"

#include <array>
#include <utility>

#include "Script/Language/LocationMessage.h"
#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/OutsideAnswers.h"
#include "engine/platform/ThreadPool.h"
#include "engine/ui/Font.h"

using engine::Prefs;

namespace {

constexpr const char* kLocationPath = "/json/";

constexpr std::array<std::pair<std::string_view, int>, 29> kLanguageByCountry = {{
    {"VN", 1},  {"KR", 2},  {"FR", 3},  {"NE", 3},  {"CG", 3},  {"DE", 4},  {"PT", 5},  {"BR", 5},
    {"AO", 5},  {"MZ", 5},  {"CN", 6},  {"TW", 6},  {"HK", 6},  {"IN", 7},  {"RU", 8},  {"ID", 9},
    {"ES", 10}, {"MX", 10}, {"AR", 10}, {"CO", 10}, {"CL", 10}, {"PE", 10}, {"VE", 10}, {"EC", 10},
    {"BO", 10}, {"DO", 10}, {"GT", 10}, {"HN", 10}, {"TR", 11},
}};

std::string LocationAddress(std::string base) {
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base + kLocationPath;
}

// Runs on a worker thread: touches nothing but its own copy of the address.
std::string RequestCountryCode(const std::string& address) {
  engine::HttpClient client;
  engine::HttpResponse response = client.get(address);
  if (!response.ok) return "Unknown";
  auto message = LocationMessage::FromJson(response.body);
  return message ? message->countryCode : "Unknown";
}

}  // namespace

void Language::OnCreate() {
  if (!Instant) Instant = this;
  engine::Objects::KeepAcrossLoads(gameObject());
  // The game checks the table before it starts and stops on a mistake; a table that goes wrong
  // after that leaves the labels as they are.
  TextTableResult table = LoadTextTable(textsFile);
  if (auto* error = std::get_if<TextTableError>(&table)) {
    engine::LogWarning(error->message);
    Texts.clear();
  } else {
    Texts = std::move(std::get<std::vector<lang>>(table));
  }
  englishFont = engine::Font::english();
  otherFont = engine::Font::otherLanguages();
}

void Language::OnStart() { startRoutine(DetectLanguage()); }

engine::Routine Language::DetectLanguage() {
  engine::Objects::KeepAcrossLoads(gameObject());
  if (Prefs::GetInt(kKeyLanguageSet) != 0) co_return;
  // Written before the lookup, so a failed lookup or an app closed meanwhile never asks again.
  Prefs::SetInt(kKeyLanguageSet, 1);
  std::string countryCode = co_await GetLocationAsync();
  if (int index = LanguageOfCountry(countryCode); index >= 0) Prefs::SetInt(kKeyLanguage, index);
}

engine::Future<std::string> Language::GetLocationAsync() {
  auto* pool = engine::Engine::current().system<engine::ThreadPool>();
  if (!pool) {
    engine::Future<std::string> notStarted;
    notStarted.set("");
    return notStarted;
  }
  // The answer is input: a recording keeps it, and a replay gets it back without a request.
  return engine::OutsideAnswers::get().ask(
      *pool, [address = LocationAddress(locationUrl)] { return RequestCountryCode(address); }, "");
}

int Language::LanguageOfCountry(std::string_view countryCode) {
  for (const auto& [code, index] : kLanguageByCountry) {
    if (code == countryCode) return index;
  }
  return -1;
}
