// The real game in a window (under Xvfb in the test run), played through taps, swipes and keys the
// way a player would, photographed at the moments the README shows. Every picture is checked to be
// drawn and to show what it is of. SIREN_PICTURES=DIR also writes them into DIR (docs/ for the
// README); without it nothing outside the build is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "Script/GUI/Indicator.h"
#include "Script/GUI/MainMenu.h"
#include "Script/GUI/MenuManager.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Manager/GraphicsQuality.h"
#include "Script/Player/Car.h"
#include "Script/Records/Achievements.h"
#include "Script/Records/Leaderboard.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "app/DesktopControls.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "content/Ui.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/LocalAdService.h"
#include "engine/platform/Screen.h"
#include "engine/platform/ThreadPool.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {

using engine::GameObject;
using engine::Input;
using engine::Key;
using engine::Rect;
using engine::Vec2;
using engine::Vec4;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kKorean = 2;
constexpr int kHindi = 7;
constexpr int kRussian = 8;

// A drawn frame, rows bottom-up like the screen's pixel coordinates.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;

  Vec4 at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 4;
    return Vec4(rgba[i], rgba[i + 1], rgba[i + 2], 255.0f) / 255.0f;
  }
  // Distinct colours on a coarse grid: a blank or single-colour frame has one or two.
  size_t colours() const {
    std::set<uint32_t> seen;
    for (int y = 0; y < height; y += 8) {
      for (int x = 0; x < width; x += 8) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        seen.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
      }
    }
    return seen.size();
  }
  // The share of the rectangle's pixels within `tolerance` (per channel, 0..1) of `colour`.
  float share(const Rect& r, Vec4 colour, float tolerance = 0.1f) const {
    int near = 0;
    int all = 0;
    for (int y = std::max(0, int(r.min.y)); y < std::min(height, int(r.max().y)); y += 2) {
      for (int x = std::max(0, int(r.min.x)); x < std::min(width, int(r.max().x)); x += 2) {
        const Vec4 p = at(x, y);
        ++all;
        if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
            std::abs(p.b - colour.b) <= tolerance) {
          ++near;
        }
      }
    }
    return all ? static_cast<float>(near) / static_cast<float>(all) : 0.0f;
  }
  // The mean of the rectangle's pixels over the three channels, 0..1.
  float brightness(const Rect& r) const {
    float sum = 0.0f;
    int all = 0;
    for (int y = std::max(0, int(r.min.y)); y < std::min(height, int(r.max().y)); y += 2) {
      for (int x = std::max(0, int(r.min.x)); x < std::min(width, int(r.max().x)); x += 2) {
        const Vec4 p = at(x, y);
        sum += (p.r + p.g + p.b) / 3.0f;
        ++all;
      }
    }
    return all ? sum / static_cast<float>(all) : 0.0f;
  }
};

// Mean of the colour channels, 0..1.
float Brightness(Vec4 c) { return (c.r + c.g + c.b) / 3.0f; }
// How much darker a skid mark leaves the road than it is without one.
constexpr float kMarkContrast = 0.03f;
// How far from its centre the player's car covers the ground.
constexpr float kCarReach = 3.0f;

// A panel's colour as it shows over a dark scene.
Vec4 Over(Vec4 colour) { return colour * colour.a; }

struct Pictures : ::testing::Test {
  std::unique_ptr<engine::Window> window;
  glm::ivec2 windowSize{kWidth, kHeight};  // what the frames must measure
  std::unique_ptr<engine::Engine> engine;
  std::vector<engine::InputEvent> pending;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    window = engine::Window::open({kWidth, kHeight, false, "Siren City pictures"});
    ASSERT_TRUE(window);
    // The test alone drives the game: other tests' windows on the shared display take the focus
    // and move the pointer, which must not let go of the finger a test holds on a stick.
    window->setLiveInput(false);
    engine = std::make_unique<engine::Engine>(1);
    engine->setPrefs(std::make_unique<engine::MemoryPreferenceStore>());
    engine->prefs().setInt("LanguageSet", 1);  // no location lookup
    Input::reset();
  }
  void TearDown() override {
    Input::reset();
    engine.reset();
  }

  // The systems the game runs with in a window, then the title scene.
  void start() {
    engine->addSystem(std::make_unique<engine::ThreadPool>());
    engine->addSystem(std::make_unique<engine::LocalAdService>(engine::LocalAdSettings{}));
    content::AddEngineSystems(*engine, false);
    auto gl = engine::RenderSystem::createGl();
    ASSERT_TRUE(gl);
    engine->addSystem(std::move(gl));
    content::RegisterScenes(*engine, {.locationUrl = "http://127.0.0.1:9"});
    engine->loadSceneNow(0);
  }
  // From the title into the menu, past its start-up.
  void startInMenu() {
    start();
    run(1);
    while (engine->currentScene() != 1) run(1);
    run(30);
  }

  // One frame as the window's loop runs it: the frame starts, then the device events (here the
  // queued injections) arrive, then the game steps.
  void step() {
    Input::beginFrame(kFrame);
    window->pollEvents();
    for (const engine::InputEvent& event : pending) Input::apply(event);
    pending.clear();
    engine->frame(kFrame);
  }
  void frame() {
    step();
    window->swap();
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) frame();
  }
  void runSeconds(float seconds) { run(static_cast<int>(seconds * 60.0f + 0.5f)); }

  GameObject& find(const std::string& name) {
    GameObject* object = engine->world().findByName(name);
    EXPECT_NE(object, nullptr) << name;
    if (!object) throw std::runtime_error("no " + name);
    return *object;
  }
  Rect rectOf(const std::string& name) { return find(name).getComponent<engine::RectTransform>()->worldRect(); }

  void finger(engine::InputEvent::Kind kind, Vec2 at, int64_t id = 1) {
    pending.push_back({.kind = kind, .finger = id, .position = at});
  }
  // A thumb on the move stick pushed toward `direction` (screen up is north), held until moved again.
  void steer(Vec2 direction) {
    const Vec2 centre = rectOf("MoveStick").center();
    if (!steering) finger(engine::InputEvent::Kind::FingerDown, centre, kThumb);
    steering = true;
    finger(engine::InputEvent::Kind::FingerMove, centre + direction * 100.0f, kThumb);
  }
  void releaseStick() {
    if (steering) finger(engine::InputEvent::Kind::FingerUp, rectOf("MoveStick").center(), kThumb);
    steering = false;
  }
  static constexpr int64_t kThumb = 2;
  bool steering = false;
  void key(Key k, bool down) {
    pending.push_back(
        {.kind = engine::InputEvent::Kind::Key, .code = static_cast<uint8_t>(k), .value = down ? 1.0f : 0.0f});
  }

  // A finger pressed and lifted on the element's centre, as a tap on a phone.
  void tap(const std::string& name) {
    const Vec2 at = rectOf(name).center();
    finger(engine::InputEvent::Kind::FingerDown, at);
    frame();
    finger(engine::InputEvent::Kind::FingerUp, at);
    frame();
  }
  // A finger dragged across the screen over `frames` frames, then lifted.
  void swipe(Vec2 from, Vec2 to, int frames) {
    finger(engine::InputEvent::Kind::FingerDown, from);
    frame();
    for (int i = 1; i <= frames; ++i) {
      finger(engine::InputEvent::Kind::FingerMove,
             from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
      frame();
    }
    finger(engine::InputEvent::Kind::FingerUp, to);
    frame();
  }

  // Draws one more frame and keeps it, checked to be a picture (not blank); an empty name keeps it
  // out of the pictures folder.
  Shot shoot(const std::string& name) {
    step();
    Shot shot;
    shot.rgba = engine::readFramePixels(shot.width, shot.height);
    window->swap();
    EXPECT_EQ(shot.width, windowSize.x);
    EXPECT_EQ(shot.height, windowSize.y);
    if (shot.rgba.empty()) return shot;
    EXPECT_GT(shot.colours(), 40u) << name << " looks blank";
    if (!name.empty()) save(name, shot);
    return shot;
  }
  static void save(const std::string& name, const Shot& shot) {
    const char* dir = std::getenv("SIREN_PICTURES");
    if (!dir) return;
    EXPECT_TRUE(
        engine::writePng((std::filesystem::path(dir) / (name + ".png")).string(), shot.width, shot.height, shot.rgba));
  }
  // A strip of frames side by side at half size, for a sequence in one picture.
  static void saveStrip(const std::string& name, const std::vector<Shot>& shots) {
    Shot strip;
    strip.width = kWidth / 2 * static_cast<int>(shots.size());
    strip.height = kHeight / 2;
    strip.rgba.resize(static_cast<size_t>(strip.width) * strip.height * 4);
    for (size_t s = 0; s < shots.size(); ++s) {
      for (int y = 0; y < strip.height; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
          for (int c = 0; c < 4; ++c) {
            int sum = 0;
            for (int d = 0; d < 4; ++d) {
              sum += shots[s].rgba[((static_cast<size_t>(2 * y + d / 2) * kWidth) + 2 * x + d % 2) * 4 + c];
            }
            strip.rgba[((static_cast<size_t>(y) * strip.width) + s * (kWidth / 2) + x) * 4 + c] =
                static_cast<uint8_t>(sum / 4);
          }
        }
      }
    }
    save(name, strip);
  }

  // Waits (up to a limit) for the named object to be active.
  void waitFor(const std::string& name, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !engine->world().findByName(name); ++i) frame();
  }
  // The player's car's skid trails: those it lays now and those it left behind.
  std::vector<engine::TrailRenderer*> skidTrails() {
    std::vector<engine::TrailRenderer*> trails;
    Car* car = engine->world().findComponent<Car>();
    if (!car) return trails;
    for (const engine::Ref<engine::Transform>& mark : {car->m_SkidTrailLeft, car->m_SkidTrailRight}) {
      if (car->skidding && mark) trails.push_back(mark->gameObject().getComponent<engine::TrailRenderer>());
    }
    if (const engine::Transform* behind = Car::skidTrailsDetachedParent.get()) {
      for (size_t i = 0; i < behind->childCount(); ++i) {
        trails.push_back(behind->child(i).gameObject().getComponent<engine::TrailRenderer>());
      }
    }
    std::erase(trails, nullptr);
    return trails;
  }
  // Of the trails' points in sight and clear of the car (whose body hides the ground under it),
  // how many there are and how many of them `marked` shows darker than `bare`.
  std::pair<int, int> marksAt(const std::vector<engine::TrailRenderer*>& trails, const Shot& marked, const Shot& bare) {
    const engine::Camera* camera = engine::Camera::main();
    const Car* car = engine->world().findComponent<Car>();
    if (!camera || !car) return {0, 0};
    int seen = 0;
    int darker = 0;
    for (const engine::TrailRenderer* trail : trails) {
      for (const engine::TrailRenderer::Point& point : trail->points()) {
        const engine::Vec3 at = camera->worldToScreenPoint(point.position);
        const int x = static_cast<int>(at.x);
        const int y = static_cast<int>(at.y);
        if (at.z <= 0.0f || x < 0 || y < 0 || x >= kWidth || y >= kHeight) continue;
        if (engine::Distance(point.position, car->transform().position()) < kCarReach) continue;
        ++seen;
        if (Brightness(marked.at(x, y)) < Brightness(bare.at(x, y)) - kMarkContrast) ++darker;
      }
    }
    return {seen, darker};
  }
  void enterGame(const std::string& modeButton) {
    tap("PlayButton");
    runSeconds(0.6f);
    tap(modeButton);
    for (int i = 0; i < 120 && engine->currentScene() < 2; ++i) frame();
    ASSERT_GE(engine->currentScene(), 2);
  }
};

TEST_F(Pictures, TitleThenMenuThenGarageAfterASwipe) {
  start();
  runSeconds(1.0f);
  Shot title = shoot("title");
  EXPECT_EQ(engine->currentScene(), 0);
  EXPECT_GT(title.share(rectOf("Stripe"), Over(content::ui::kSirenBlue), 0.35f) +
                title.share(rectOf("Stripe"), Over(content::ui::kSirenRed), 0.35f),
            0.0f);

  while (engine->currentScene() != 1) frame();
  runSeconds(0.5f);
  Shot menu = shoot("menu");
  EXPECT_GT(menu.share(rectOf("PlayButton"), content::ui::kAmber), 0.5f);
  EXPECT_GT(menu.share(rectOf("TopBar"), content::ui::kPanel, 0.06f), 0.5f);

  // Two cars to the right: the carousel glides and rests on car 2.
  swipe({900, 420}, {500, 420}, 12);
  runSeconds(1.5f);
  Shot garage = shoot("garage");
  EXPECT_GT(garage.share(rectOf("BuyButton"), content::ui::kGreen, 0.15f), 0.3f) << "a car for sale shows its price";
}

TEST_F(Pictures, ModeSelectionSettingsAndTheRewardedVideo) {
  startInMenu();
  tap("PlayButton");
  runSeconds(0.8f);
  Shot modes = shoot("mode-selection");
  EXPECT_GT(modes.share(rectOf("SearchAndDestroyButton"), Over(content::ui::kSirenRed), 0.15f), 0.5f);
  EXPECT_GT(modes.share(rectOf("SurvivalButton"), Over(content::ui::kSirenBlue), 0.15f), 0.5f);
  tap("BackButton");
  runSeconds(0.8f);

  tap("VideoButton");
  runSeconds(2.0f);
  Shot card = shoot("rewarded-video");
  EXPECT_GT(card.share(rectOf("Card"), content::ui::kPanelLight, 0.06f), 0.3f);
  // Nothing of the menu shows through the cover beside the card.
  const Rect beside{{0, 0}, {rectOf("Card").min.x - 4, static_cast<float>(kHeight)}};
  EXPECT_GT(card.share(beside, {0.02f, 0.03f, 0.07f, 1.0f}, 0.01f), 0.995f);
  runSeconds(4.0f);
  tap("CloseButton");
  runSeconds(0.5f);

  tap("SettingsButton");
  runSeconds(0.8f);
  Shot settings = shoot("settings");
  EXPECT_GT(settings.share(rectOf("SettingMenu"), content::ui::kPanel, 0.06f), 0.4f);
  // Low is stored and draws the cameras' picture smaller, scaled up under a full-size panel; a
  // second tap goes back to High.
  const engine::RenderSystem& renderer = *engine->system<engine::RenderSystem>();
  EXPECT_EQ(renderer.resolutionScale(), 1.0f);
  tap("GraphicsBTN");
  run(2);
  EXPECT_EQ(engine->prefs().getInt(kKeyGraphics), GraphicsQuality::kLow);
  EXPECT_EQ(renderer.resolutionScale(), GraphicsQuality::kLowScale);
  Shot low = shoot("settings-graphics-low");
  EXPECT_GT(low.share(rectOf("SettingMenu"), content::ui::kPanel, 0.06f), 0.4f);
  const MainMenu& menu = *engine->world().findComponent<MainMenu>();
  EXPECT_TRUE(menu.GraphicsLowLook->activeSelf());
  EXPECT_FALSE(menu.GraphicsHighLook->activeSelf());
  tap("GraphicsBTN");
  run(2);
  EXPECT_EQ(engine->prefs().getInt(kKeyGraphics), GraphicsQuality::kHigh);
  EXPECT_EQ(renderer.resolutionScale(), 1.0f);
  tap("LanguageButton" + std::to_string(kKorean));
  run(2);
  shoot("settings-korean");
}

// With the keyboard alone: the focus ring on the menu, the settings and the pause panel, in English
// and in Korean. The ring is white just outside the focused button.
TEST_F(Pictures, TheKeyboardFocusOnTheMenuTheSettingsAndThePauseInEnglishAndKorean) {
  engine->prefs().setFloat(kKeyGameVolume, 1.0f);
  engine->addSystem(std::make_unique<app::DesktopControls>());  // the back key's pause, as in the game
  start();
  engine->loadScene(kSceneMenu);  // straight to the menu: the title has no focus to show
  runSeconds(0.5f);
  auto ringAround = [&](const Shot& shot, const std::string& name) {
    const Rect r = rectOf(name);
    const Rect above{{r.min.x + 30.0f, r.max().y + 6.0f}, {r.size.x - 60.0f, 3.0f}};
    EXPECT_GT(shot.share(above, content::ui::kWhite, 0.15f), 0.6f) << "the ring over " << name;
  };
  auto press = [&](Key k) {
    key(k, true);
    frame();
    key(k, false);
    frame();
  };
  ringAround(shoot("focus-menu"), "PlayButton");
  for (Key k : {Key::Up, Key::Left, Key::Up, Key::Up, Key::Up, Key::Return}) press(k);
  runSeconds(0.6f);
  ringAround(shoot("focus-settings"), "LanguageButton0");
  for (Key k : {Key::Right, Key::Right, Key::Return}) press(k);
  run(2);
  ringAround(shoot("focus-settings-korean"), "LanguageButton" + std::to_string(kKorean));
  press(Key::Escape);
  runSeconds(0.7f);
  ringAround(shoot("focus-menu-korean"), "SettingsButton");

  for (Key k : {Key::Right, Key::Down, Key::Return}) press(k);
  runSeconds(0.6f);
  press(Key::Return);
  for (int i = 0; i < 120 && engine->currentScene() < kSceneSearchAndDestroy; ++i) frame();
  ASSERT_EQ(engine->currentScene(), kSceneSearchAndDestroy);
  runSeconds(1.5f);
  press(Key::Escape);
  ringAround(shoot("focus-pause-korean"), "ResumeButton");
  // Restarted in English, the pause panel again.
  engine->prefs().setInt(kKeyLanguage, 0);
  for (Key k : {Key::Down, Key::Return}) press(k);
  runSeconds(1.0f);
  press(Key::Escape);
  ringAround(shoot("focus-pause"), "ResumeButton");
}

TEST_F(Pictures, MenuInEveryScriptOfTheReadme) {
  startInMenu();
  for (auto [language, name] :
       {std::pair{0, "menu-english"}, {kKorean, "menu-korean"}, {kHindi, "menu-hindi"}, {kRussian, "menu-russian"}}) {
    engine->prefs().setInt("Language", language);
    engine->loadScene(1);
    runSeconds(0.5f);
    Shot menu = shoot(name);
    EXPECT_GT(menu.share(rectOf("PlayButton"), content::ui::kAmber), 0.4f) << name;
  }
}

// A few games behind the player: the leaderboard with its newest game lit, and the achievements,
// some unlocked, some on their way, in English and in Korean.
TEST_F(Pictures, TheLeaderboardAndTheAchievementsAfterAFewGames) {
  engine->prefs().setInt("GameScore", 120);  // an older store's record: its row has no car or date
  engine->prefs().setInt("car_num_2", 1);
  startInMenu();
  const int64_t day = 86400, now = engine::Time::wallClock();
  const Leaderboard::Entry games[] = {
      {.score = 45, .seconds = 151.2f, .level = 10, .car = 2, .playedAt = now - 9 * day},
      {.score = 25, .seconds = 98.0f, .level = 6, .car = 0, .playedAt = now - 6 * day},
      {.score = 45, .seconds = 140.0f, .level = 10, .car = 2, .playedAt = now - 2 * day},
      {.score = 5, .seconds = 31.5f, .level = 2, .car = 0, .playedAt = now - day}};
  for (const Leaderboard::Entry& game : games) Leaderboard::Enter(0, game);
  Leaderboard::Enter(1, {.seconds = 187.0f, .level = 19, .car = 2, .playedAt = now - 3 * day});
  Leaderboard::MarkSeen(0);
  Leaderboard::Enter(0, {.score = 60, .seconds = 203.0f, .level = 13, .car = 2, .playedAt = now});
  Achievements& achievements = *Achievements::Instant;
  achievements.GameStarted();
  for (int i = 0; i < 23; ++i) achievements.PoliceCarDestroyed();
  achievements.CoinsEarned(409);
  achievements.EnemyCarDestroyed(4, 0);
  achievements.TimeSurvived(187.0f, 1);
  achievements.HelicopterJoined();
  achievements.CarsOwned(2);

  for (auto [language, suffix] : {std::pair{0, ""}, std::pair{kKorean, "-korean"}}) {
    engine->prefs().setInt("Language", language);
    engine->loadScene(1);
    runSeconds(0.5f);
    tap("LeaderboardButton");
    runSeconds(0.8f);
    Shot board = shoot(std::string("leaderboard") + suffix);
    EXPECT_GT(board.share(rectOf("LeaderboardMenu"), content::ui::kPanel, 0.06f), 0.3f);
    if (language == 0) {
      EXPECT_GT(board.share(rectOf("Row2"), content::ui::kAmber, 0.15f), 0.5f) << "the new game is lit";
    }
    tap("BackButton");
    runSeconds(0.8f);
    tap("AchievementButton");
    runSeconds(0.8f);
    Shot list = shoot(std::string("achievements") + suffix);
    EXPECT_GT(list.share(rectOf("AchievementMenu"), content::ui::kPanel, 0.06f), 0.2f);
    tap("BackButton");
    runSeconds(0.8f);
    EXPECT_EQ(engine->world().findByName("AchievementMenu"), nullptr) << "the panel closed";
  }
}

TEST_F(Pictures, SearchAndDestroyPointsAtTheEnemyOffScreen) {
  startInMenu();
  enterGame("SearchAndDestroyButton");
  auto* indicator = engine->world().findComponent<Indicator>();
  ASSERT_NE(indicator, nullptr);
  // The arrow shows once the marked enemy is out of sight.
  int frames = 0;
  for (; frames < 60 * 20 && !(indicator->IndicatorImage && indicator->IndicatorImage->enabled()); ++frames) frame();
  runSeconds(0.5f);
  ASSERT_TRUE(indicator->IndicatorImage && indicator->IndicatorImage->enabled());
  ASSERT_TRUE(indicator->target);
  const engine::Vec3 enemy = engine::Camera::main()->worldToScreenPoint(indicator->target->position());
  EXPECT_TRUE(enemy.z < 0 || enemy.x < 0 || enemy.y < 0 || enemy.x > kWidth || enemy.y > kHeight);
  Shot shot = shoot("search-and-destroy");
  EXPECT_GT(shot.share(rectOf("EnemyArrow"), content::ui::kSirenRed, 0.15f), 0.1f);
}

TEST_F(Pictures, SurvivalAtLevelThreeWithTheHelicopterThenPauseAndGameOver) {
  // The sturdiest car of the garage, firing all the time, lasts into level 3.
  engine->prefs().setInt("car_num_4", 1);
  engine->prefs().setInt("PlayerSelect", 4);
  startInMenu();
  enterGame("SurvivalButton");
  key(Key::Space, true);
  // Up and down the long street the car starts on, so the police have to chase.
  GamePlay* game = nullptr;
  for (int i = 0; i < 10 && !(game && game->player); ++i, frame()) game = engine->world().findComponent<GamePlay>();
  ASSERT_TRUE(game && game->player);
  const Vec2 along{game->player->forward().x, game->player->forward().z};
  for (int i = 0; i < 60 * 60 && GamePlay::Level < 3 && !GamePlay::GameEnd; ++i) {
    if (i % 240 == 0) steer((i / 240) % 2 == 0 ? along : -along);
    frame();
  }
  // Level 3 unscathed: the first achievement of the game slides in at the foot of the screen.
  runSeconds(1.0f);
  Shot toast = shoot("achievement-toast");
  EXPECT_TRUE(find("AchievementNote").activeInHierarchy());
  EXPECT_GT(toast.share(rectOf("AchievementNote"), content::ui::kPanel, 0.06f), 0.3f);
  runSeconds(2.0f);
  ASSERT_GE(GamePlay::Level, 3);
  ASSERT_FALSE(GamePlay::GameEnd);
  Shot survival = shoot("survival");
  EXPECT_TRUE(find("Helicopter").activeInHierarchy());
  // The helicopter's view is a camera's picture, drawn before the screen's panels: they dim it
  // like the street.
  const Rect view = rectOf("HelicopterPicture");
  const float lit = survival.brightness(view);
  EXPECT_GT(lit, 0.1f) << "the helicopter's view is drawn";

  key(Key::Space, false);
  releaseStick();
  tap("PauseButton");
  run(2);
  Shot pause = shoot("pause");
  EXPECT_GT(pause.share(rectOf("PauseMenuPanel"), content::ui::kPanel, 0.06f), 0.3f);
  EXPECT_LT(pause.brightness(view), lit * 0.6f) << "dimmed under the pause panel";
  tap("ResumeButton");

  // Standing still, the police finish the car.
  for (int i = 0; i < 60 * 120 && !GamePlay::GameEnd; ++i) frame();
  ASSERT_TRUE(GamePlay::GameEnd);
  waitFor("GameOverMenuPanel", 5.0f);
  runSeconds(3.0f);
  Shot over = shoot("game-over");
  EXPECT_GT(over.share(rectOf("GameOverMenuPanel"), content::ui::kPanel, 0.06f), 0.3f);
  EXPECT_LT(over.brightness(view), lit * 0.6f) << "dimmed under the game-over panel";
}

TEST_F(Pictures, ASearchAndDestroyGameOverWithABronzeMedal) {
  startInMenu();
  enterGame("SearchAndDestroyButton");
  runSeconds(2.0f);
  // As if seven enemy cars had been wrecked: the level that earns bronze.
  GamePlay::Level = 8;
  engine->world().findComponent<GamePlay>()->EnemyCarNumber = 7;
  engine->world().findComponent<Car>()->Health = 0.0f;
  for (int i = 0; i < 60 * 5 && !GamePlay::GameEnd; ++i) frame();
  ASSERT_TRUE(GamePlay::GameEnd);
  waitFor("GameOverMenuPanel", 5.0f);
  runSeconds(3.0f);
  MenuManager* menu = engine->world().findComponent<MenuManager>();
  ASSERT_TRUE(menu && menu->OverBronzeImage);
  EXPECT_TRUE(menu->OverBronzeImage->enabled());
  Shot over = shoot("game-over-medal");
  EXPECT_GT(over.share(rectOf("GameOverMenuPanel"), content::ui::kPanel, 0.06f), 0.3f);
}

// F11 on and off again in a window smaller than the reference: the frame is drawn for the window
// the game is in each time, so the panel's title is on screen and the panel sits in the middle.
TEST_F(Pictures, TheGameOverPanelHoldsThroughFullScreenAndBack) {
  window.reset();
  window = engine::Window::open({1000, 560, false, "Siren City pictures"});
  ASSERT_TRUE(window);
  window->setLiveInput(false);
  start();
  run(5);
  engine->prefs().setInt("GameType", 1);
  engine->loadScene(3);
  run(2);
  engine->world().findComponent<MenuManager>()->GameOver();
  run(5);
  auto check = [&](const std::string& name) {
    windowSize = {engine::Screen::width(), engine::Screen::height()};
    Shot over = shoot(name);
    const Rect panel = rectOf("GameOverMenuPanel");
    EXPECT_NEAR(panel.center().x, windowSize.x / 2.0f, 1.0f) << name;
    EXPECT_NEAR(panel.center().y, windowSize.y / 2.0f, 1.0f) << name;
    EXPECT_GT(over.share(panel, content::ui::kPanel, 0.06f), 0.3f) << name;
    const engine::Transform& inPanel = find("GameOverMenuPanel").transform();
    const Rect title = inPanel.child(0).gameObject().getComponent<engine::RectTransform>()->worldRect();
    ASSERT_EQ(inPanel.child(0).gameObject().name(), "Title");
    EXPECT_GT(over.share(title, content::ui::kAmber, 0.2f), 0.02f) << name << ": the title is drawn";
  };
  window->setFullscreen(true);
  run(10);
  EXPECT_NE(engine::Screen::width(), 1000);
  check("game-over-full-screen");
  window->setFullscreen(false);
  run(10);
  EXPECT_EQ(engine::Screen::width(), 1000);
  EXPECT_EQ(engine::Screen::height(), 560);
  check("game-over-after-full-screen");
}

TEST_F(Pictures, SkidLeavesMarksWhereTheCarSkidded) {
  startInMenu();
  enterGame("SurvivalButton");
  // On the road beside the canal's quay, whichever start the game drew: north along it, then hard
  // round by the west toward the south, which spins the car on the asphalt, clear of the quay's
  // paving; the strip shows the spin.
  GamePlay* game = nullptr;
  for (int i = 0; i < 10 && !(game && game->player); ++i, frame()) game = engine->world().findComponent<GamePlay>();
  ASSERT_TRUE(game && game->player);
  game->player->setPositionAndRotation({139, 0, -150}, engine::Quat(1, 0, 0, 0));
  runSeconds(1.0f);
  steer({0, 1});
  runSeconds(2.5f);
  steer({-0.2f, -1});
  runSeconds(1.0f);
  std::vector<Shot> shots;
  for (int i = 0; i < 3; ++i) {
    run(12);
    shots.push_back(shoot(""));
  }
  saveStrip("skid", shots);
  // Stopped a little way on, until the tyre smoke over the marks has gone.
  releaseStick();
  runSeconds(2.0f);

  // With the game paused, the same frame drawn with and without the marks: where the trails laid
  // their points, the road is darker with them.
  engine::Time::setScale(0.0f);
  run(2);
  const std::vector<engine::TrailRenderer*> trails = skidTrails();
  const Shot marked = shoot("");
  for (engine::TrailRenderer* trail : trails) trail->setEnabled(false);
  const Shot bare = shoot("");
  engine::Time::setScale(1.0f);
  ASSERT_FALSE(marked.rgba.empty() || bare.rgba.empty());
  const auto [seen, darker] = marksAt(trails, marked, bare);
  EXPECT_GE(seen, 20) << "the car skidded in sight";
  EXPECT_GE(darker, seen * 3 / 4) << "of " << seen << " points of the skid trails in sight, " << darker
                                  << " show a mark";
}

}  // namespace
