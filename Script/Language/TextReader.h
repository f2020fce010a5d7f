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
// (with the english or the other languages' font) or a 3D text mesh (whose font stays).
class TextReader : public engine::Behaviour {
 public:
  int textCode = 0;
  bool isUI = true;
  engine::Ref<engine::Text> myText;
  engine::Ref<engine::TextMesh> myMesh;

  void OnCreate() override;
  void OnEnable() override;
  void SetLanguage();
  void ChangeLang() { SetLanguage(); }

 private:
  engine::Ref<Language> lang;
  std::shared_ptr<engine::Font> englishFont;
  std::shared_ptr<engine::Font> otherFont;
};
