// The twelve interface languages on one canvas, painted in software. With SIREN_UI_SHEET set to a
// file name the picture is written there (docs/ui-languages.png comes from this).
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/Text.h"

using namespace engine;

TEST(LanguageSheet, EveryLanguageShowsInkOnItsRow) {
  const char* samples[12] = {"English: Play", "Tiếng Việt: Xin chào", "한국어: 안녕하세요",
                             "Français: Paramètres", "Deutsch: Größe ändern", "Português: Configurações",
                             "中文: 你好 · 繁體中文", "हिन्दी: नमस्ते, क्षमा", "Русский: Привет",
                             "Indonesia: Pengaturan", "Español: Configuración", "Türkçe: Ayarlar ığüşöç"};
  uitest::UiFixture f;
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
  const Bitmap shot = uitest::Paint(f.ui->buildQuads(), 800, 600);
  for (int i = 0; i < 12; ++i) {
    SCOPED_TRACE(samples[i]);
    const Rect r = labels[size_t(i)]->gameObject().getComponent<RectTransform>()->worldRect();
    int light = 0;
    for (int y = int(r.min.y); y < int(r.max().y); ++y) {
      for (int x = int(r.min.x); x < int(r.max().x); ++x) {
        const uint8_t* p = &shot.rgba[(size_t(y) * 800 + x) * 4];
        light += p[0] > 200 && p[1] > 190;
      }
    }
    EXPECT_GT(light, 300);
  }
  if (const char* out = std::getenv("SIREN_UI_SHEET")) {
    EXPECT_TRUE(uitest::WritePng(out, shot));
  }
}
