// The twelve interface languages on one canvas, painted in software. With SIREN_UI_SHEET set to a
// file name the picture is written there.
#include <gtest/gtest.h>

#include <cstdlib>

#include "LanguageSheet.h"

using namespace engine;

TEST(LanguageSheet, EveryLanguageShowsInkOnItsRow) {
  uitest::UiFixture f;
  std::vector<Text*> labels = uitest::BuildSheet(f);
  const Bitmap shot = uitest::Paint(f.ui->buildQuads(), 800, 600);
  uitest::ExpectInkOnEveryRow(labels, shot.rgba.data(), 800);
  if (const char* out = std::getenv("SIREN_UI_SHEET")) {
    EXPECT_TRUE(uitest::WritePng(out, shot));
  }
}
