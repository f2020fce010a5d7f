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

void TextReader::SetLanguage() {
  int language = engine::Prefs::GetInt(kKeyLanguage);
  // A code outside the table leaves the label as it is rather than reading past the table.
  if (!lang || textCode < 0 || textCode >= static_cast<int>(lang->Texts.size())) return;
  const std::string* entry = lang->Texts[static_cast<size_t>(textCode)].inLanguage(language);
  if (!entry) return;
  std::string text = *entry;
  if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(number));
  if (isUI) {
    if (!myText) return;
    myText->setText(std::move(text));
    myText->setFont(language == 0 ? englishFont : otherFont);
  } else if (myMesh) {
    myMesh->setText(std::move(text));
  }
}
