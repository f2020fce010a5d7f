#include "Script/Language/TextReader.h"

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

void TextReader::SetLanguage() {
  int language = engine::Prefs::GetInt(kKeyLanguage);
  // A code outside the table leaves the label as it is rather than reading past the table.
  if (!lang || textCode < 0 || textCode >= static_cast<int>(lang->Texts.size())) return;
  const std::string* text = lang->Texts[static_cast<size_t>(textCode)].inLanguage(language);
  if (!text) return;
  if (isUI) {
    if (!myText) return;
    myText->setText(*text);
    myText->setFont(language == 0 ? englishFont : otherFont);
  } else if (myMesh) {
    myMesh->setText(*text);
  }
}
