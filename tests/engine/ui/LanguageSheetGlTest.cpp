// The twelve interface languages drawn by the GL renderer in a real window (under Xvfb in the test
// run). With SIREN_PICTURES set to a folder the screenshot is written there as ui-languages.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "LanguageSheet.h"
#include "engine/platform/Window.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

using namespace engine;

TEST(LanguageSheet, EveryLanguageShowsOnTheScreen) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::unique_ptr<Window> window = Window::open({800, 600, false, "languages"});
  ASSERT_TRUE(window);
  window->pollEvents();
  {
    uitest::UiFixture f;
    Overlay::clear();
    auto gl = RenderSystem::createGl();
    ASSERT_TRUE(gl);
    f.engine.addSystem(std::move(gl));
    std::vector<Text*> labels = uitest::BuildSheet(f);
    f.engine.frame(1.0f / 60.0f);
    int width = 0, height = 0;
    std::vector<uint8_t> pixels = readFramePixels(width, height);
    ASSERT_EQ(width, 800);
    ASSERT_EQ(height, 600);
    uitest::ExpectInkOnEveryRow(labels, pixels.data(), width);
    if (const char* dir = std::getenv("SIREN_PICTURES")) {
      EXPECT_TRUE(writePng((std::filesystem::path(dir) / "ui-languages.png").string(), width, height, pixels));
    }
    Overlay::clear();
  }
}
