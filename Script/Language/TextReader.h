#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Font;
class Text;
class TextMesh;
}  // namespace engine
class Language;

// A localized label: writes its entry of the text table, in the stored language, into a UI label
// (with the english or the other languages' font) or a 3D text mesh (whose font stays). A label
// can be switched to another entry, and a count shown inside its text.
class TextReader : public engine::Behaviour {
 public:
  int textCode = 0;
  bool isUI = true;
  engine::Ref<engine::Text> myText;
  engine::Ref<engine::TextMesh> myMesh;
  /// Shown in place of "{0}" in the text: a count of seconds or coins.
  int number = 0;

  void OnCreate() override;
  void OnEnable() override;
  void SetLanguage();
  void ChangeLang() { SetLanguage(); }
  /// Shows entry `code` from now on, refreshed at once.
  void SetTextCode(int code);
  void SetNumber(int value);

 private:
  engine::Ref<Language> lang;
  std::shared_ptr<engine::Font> englishFont;
  std::shared_ptr<engine::Font> otherFont;
};
