#include "LanguageSheet.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Sprites.h"

using namespace engine;

namespace uitest {

// The twelve languages' sample texts, one row each, on a panel of the fixture's canvas.
std::vector<Text*> BuildSheet(uitest::UiFixture& f) {
  const char* samples[12] = {"English: Play",         "Tiếng Việt: Xin chào",   "한국어: 안녕하세요",
                             "Français: Paramètres",  "Deutsch: Größe ändern",  "Português: Configurações",
                             "中文: 你好 · 繁體中文", "हिन्दी: नमस्ते, क्षमा",      "Русский: Привет",
                             "Indonesia: Pengaturan", "Español: Configuración", "Türkçe: Ayarlar ığüşöç"};
  GameObject& panel = f.element("Panel", {760, 580});
  Image& back = panel.addComponent<Image>();
  back.sprite = Sprites::roundedPanel();
  back.color = {0.12f, 0.16f, 0.24f, 1.0f};
  std::vector<Text*> labels;
  for (int i = 0; i < 12; ++i) {
    GameObject& row = f.element("Row" + std::to_string(i), {720, 44}, &panel);
    row.getComponent<RectTransform>()->anchoredPosition = {0, 264.0f - 48.0f * float(i)};
    Text& text = row.addComponent<Text>();
    text.setFont(i == 0 ? Font::english() : Font::otherLanguages());
    text.setFontSize(30);
    text.setText(samples[i]);
    text.alignment = TextAnchor::MiddleLeft;
    text.color = {1.0f, 0.95f, 0.8f, 1.0f};
    row.addComponent<Outline>().effectDistance = {1.5f, -1.5f};
    labels.push_back(&text);
  }
  return labels;
}

// Each row holds enough light ink (the label's colour) to be real glyphs, not missing-glyph boxes.
void ExpectInkOnEveryRow(const std::vector<Text*>& labels, const uint8_t* rgba, int width) {
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(labels[size_t(i)]->text());
    const Rect r = labels[size_t(i)]->gameObject().getComponent<RectTransform>()->worldRect();
    int light = 0;
    for (int y = int(r.min.y); y < int(r.max().y); ++y) {
      for (int x = int(r.min.x); x < int(r.max().x); ++x) {
        const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        light += p[0] > 200 && p[1] > 190;
      }
    }
    EXPECT_GT(light, 300);
  }
}

}  // namespace uitest
