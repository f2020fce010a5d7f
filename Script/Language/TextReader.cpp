#include "Script/Language/TextReader.h"

#include <string>

#include "Script/Language/Language.h"
#include "Script/StoredKeys.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"

void TextReader::OnCreate() {
  if (engine::GameObject* holder = engine::Objects::FindWithTag(kTagLanguage)) lang = holder->getComponent<Language>();
  if (Language::Instant) {
    englishFont = Language::Instant->englishFont;
    otherFont = Language::Instant->otherFont;
  }
  SetLanguage();
}

void TextReader::OnEnable() { SetLanguage(); }

void TextReader::SetTextCode(int code) {
  textCode = code;
  SetLanguage();
}

void TextReader::SetNumber(int value) {
  number = value;
  SetLanguage();
}

namespace {

// The label's text for a table entry: the entry with its number in place of "{0}".
std::string Filled(const std::string& entry, int number) {
  std::string text = entry;
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(number));
  return text;
}

// A label switched on again (a panel, the helicopter's frame) usually shows its entry already;
// giving it a fresh copy would reach the heap each time in the middle of play.
bool Shows(const std::string& shown, const std::string& entry) {
  return shown == entry && entry.find("{0}") == std::string::npos;
}

}  // namespace

void TextReader::SetLanguage() {
  int language = engine::Prefs::GetInt(kKeyLanguage);
  // A code outside the table leaves the label as it is rather than reading past the table.
  if (!lang || textCode < 0 || textCode >= static_cast<int>(lang->Texts.size())) return;
  const std::string* entry = lang->Texts[static_cast<size_t>(textCode)].inLanguage(language);
  if (!entry) return;
  if (isUI) {
    if (!myText) return;
    if (!Shows(myText->text(), *entry)) myText->setText(Filled(*entry, number));
    myText->setFont(language == 0 ? englishFont : otherFont);
  } else if (myMesh && !Shows(myMesh->text(), *entry)) {
    myMesh->setText(Filled(*entry, number));
  }
}
