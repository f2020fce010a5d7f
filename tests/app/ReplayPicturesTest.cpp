// The instant replay in a window (under Xvfb in the test run): a bot's game played undrawn to its
// wreck, its game-over panel with the replay buttons, then its last moments watched in each view,
// photographed and checked to be drawn, under the replay bar and different from view to view, and
// the kept game in the menu's Replays panel; in English at 1280 x 720 and in Korean at 1024 x 768.
// SIREN_PICTURES=DIR also writes the pictures into DIR.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "Script/GUI/ReplaysPanel.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "app/ReplayControl.h"
#include "app/RunLayers.h"
#include "app/Tape.h"
#include "content/Systems.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Distinct colours on a coarse grid of the rows from `y0` to `y1`: a blank frame has one or two.
  size_t colours(int y0, int y1) const {
    std::set<uint32_t> seen;
    for (int y = y0; y < y1; y += 8) {
      for (int x = 0; x < width; x += 8) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        seen.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
      }
    }
    return seen.size();
  }
  // The share of the rows from `y0` to `y1` whose pixels differ from `other`'s.
  double differs(const Shot& other, int y0, int y1) const {
    size_t changed = 0, all = 0;
    for (int y = y0; y < y1; y += 4) {
      for (int x = 0; x < width; x += 4) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        changed += std::abs(rgba[i] - other.rgba[i]) + std::abs(rgba[i + 1] - other.rgba[i + 1]) > 24 ? 1 : 0;
        ++all;
      }
    }
    return static_cast<double>(changed) / static_cast<double>(all);
  }
};

struct Look {
  glm::ivec2 size;
  int language;
  const char* name;
};

class ReplayPictures : public ::testing::TestWithParam<Look> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    size_ = GetParam().size;
    window_ = engine::Window::open({size_.x, size_.y, false, "Siren City replay pictures"});
    ASSERT_TRUE(window_);
    window_->setLiveInput(false);
    engine_ = std::make_unique<engine::Engine>(5);
    engine::Engine::Scope scope(*engine_);
    engine_->setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    engine_->prefs().setInt(kKeyLanguageSet, 1);  // no location lookup
    engine_->prefs().setInt(kKeyLanguage, GetParam().language);
    engine::Input::reset();
    engine::Screen::setSize(size_.x, size_.y);
    app::Options options;
    options.bot = true;
    options.mode = 0;
    options.seed = 5;
    options.locationUrl = "http://127.0.0.1:9";
    layers_ = app::AddRunLayers(*engine_, options, std::nullopt, data_.path());
    content::AddEngineSystems(*engine_, false);
    auto gl = engine::RenderSystem::createGl();
    ASSERT_TRUE(gl);
    renderer_ = &engine_->addSystem(std::move(gl));
    app::StartRun(*engine_, options, nullptr);
  }
  void TearDown() override {
    if (!engine_) return;
    {
      engine::Engine::Scope scope(*engine_);
      engine::Input::reset();
    }
    engine_.reset();
  }
  void frame() {
    engine::Engine::Scope scope(*engine_);
    engine::Input::beginFrame(kFrame);
    window_->pollEvents();
    engine_->frame(kFrame);
    window_->swap();
  }
  Shot shoot(const std::string& name) {
    Shot shot;
    {
      engine::Engine::Scope scope(*engine_);
      engine::Input::beginFrame(kFrame);
      engine_->frame(kFrame);
      shot.rgba = engine::readFramePixels(shot.width, shot.height);
      window_->swap();
    }
    if (const char* dir = std::getenv("SIREN_PICTURES")) {
      const std::string file = name + "-" + GetParam().name + ".png";
      EXPECT_TRUE(engine::writePng((std::filesystem::path(dir) / file).string(), shot.width, shot.height, shot.rgba));
    }
    return shot;
  }

  glm::ivec2 size_;
  test::TempDir data_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::Engine> engine_;
  app::RunLayers layers_;
  engine::RenderSystem* renderer_ = nullptr;
};

TEST_P(ReplayPictures, TheWreckWatchedAgainInEachView) {
  // The game itself goes by undrawn: only the replay is looked at.
  renderer_->setDrawing(false);
  for (int i = 0; i < 60 * 600 && !layers_.recorder->game().whole(); ++i) frame();
  ASSERT_TRUE(layers_.recorder->game().whole());
  renderer_->setDrawing(true);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_GT(shoot("game-over-replay").colours(0, size_.y), 20u);
  app::ReplayControl& desk = *layers_.replays;
  {
    engine::Engine::Scope scope(*engine_);
    desk.replayLastGame();
  }
  ASSERT_TRUE(desk.watching());
  // Where the bar is, from its foot up, in the window's pixel rows (origin lower-left).
  const int barTop = static_cast<int>(size_.y * 0.25f);
  // Two seconds in, paused: the same moment in each view.
  for (int i = 0; i < 120; ++i) frame();
  desk.playPause();
  ASSERT_TRUE(desk.paused());
  std::vector<Shot> views;
  const char* names[3] = {"replay-follow", "replay-above", "replay-chase"};
  for (int view = 0; view < 3; ++view) {
    desk.setView(view);
    frame();
    views.push_back(shoot(names[view]));
    const Shot& shot = views.back();
    ASSERT_EQ(shot.width, size_.x);
    EXPECT_GT(shot.colours(barTop, shot.height), 20u) << names[view] << ": the replay is drawn";
    EXPECT_GT(shot.colours(0, barTop), 4u) << names[view] << ": the bar is drawn";
  }
  EXPECT_GT(views[1].differs(views[0], barTop, size_.y), 0.3) << "above differs from follow";
  EXPECT_GT(views[2].differs(views[0], barTop, size_.y), 0.3) << "chase differs from follow";
  {
    engine::Engine::Scope scope(*engine_);
    desk.close();
  }
  frame();
  EXPECT_FALSE(desk.watching());
  // Kept, and listed in the menu's panel.
  ASSERT_EQ(desk.saveLastGame(), SaveState::Saved);
  {
    engine::Engine::Scope scope(*engine_);
    engine_->loadScene(kSceneMenu);
  }
  for (int i = 0; i < 40; ++i) frame();
  {
    engine::Engine::Scope scope(*engine_);
    ReplaysPanel* replays = engine_->world().findComponent<ReplaysPanel>();
    ASSERT_NE(replays, nullptr);
    replays->Open();
    EXPECT_TRUE(replays->Rows[0].root->activeSelf());
  }
  frame();
  EXPECT_GT(shoot("replays-panel").colours(0, size_.y), 20u);
}

INSTANTIATE_TEST_SUITE_P(Looks, ReplayPictures,
                         ::testing::Values(Look{{1280, 720}, 0, "english"}, Look{{1024, 768}, 2, "korean"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
