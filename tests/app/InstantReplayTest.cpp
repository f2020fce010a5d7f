// Every game on tape, played again in an engine of its own: the same car in the same place at the
// same frame, the player's game untouched by it, and the games kept in the replays folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Script/GUI/MainMenu.h"
#include "Script/GUI/MenuManager.h"
#include "Script/GUI/ReplaysPanel.h"
#include "Script/Language/TextReader.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Records/Achievements.h"
#include "Script/Records/StoredTables.h"
#include "Script/SceneIndex.h"
#include "Script/StoredKeys.h"
#include "app/ReplayControl.h"
#include "app/ReplayRun.h"
#include "app/RunLayers.h"
#include "app/Tape.h"
#include "content/Systems.h"
#include "engine/core/Prefs.h"
#include "engine/core/Transform.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The game as the binary runs it headless, in this process.
class LiveGame {
 public:
  // With a data directory, the store and the analytics log are files there, as in the binary.
  explicit LiveGame(const app::Options& options, const std::filesystem::path& dataDir = {}) : engine_(options.seed) {
    if (!dataDir.empty()) {
      engine::Engine::Scope scope(engine_);
      engine_.setPrefs(engine::SqlitePreferenceStore::Open(dataDir / "prefs.db", StoredTables()));
      engine::Analytics::setDataDirectory(dataDir);
    }
    layers_ = app::AddRunLayers(engine_, options, std::nullopt, dataDir);
    content::AddEngineSystems(engine_, true);
    app::StartRun(engine_, options, nullptr);
  }
  /// One frame, hearing `events` as the window would have heard them in it.
  void frame(std::initializer_list<engine::InputEvent> events = {}) {
    engine::Engine::Scope scope(engine_);
    engine::Input::beginFrame(kFrame);
    for (const engine::InputEvent& e : events) engine::Input::apply(e);
    engine_.frame(kFrame);
  }
  engine::Engine& engine() { return engine_; }
  const app::GameTape& tape() const { return layers_.recorder->game(); }
  app::ReplayControl& replays() { return *layers_.replays; }
  /// Plays until the game's tape is whole (its game-over panel opened); false when it never was.
  bool playToGameOver(std::vector<engine::Vec3>* seen = nullptr);
  MenuManager* menu() { return engine_.world().findComponent<MenuManager>(); }
  GamePlay* game() { return engine_.world().findComponent<GamePlay>(); }

 private:
  engine::Engine engine_;
  app::RunLayers layers_;
};

engine::Vec3 PlayerAt(engine::Engine& engine) {
  engine::Engine::Scope scope(engine);
  GamePlay* game = engine.world().findComponent<GamePlay>();
  return game && game->player ? game->player->position() : engine::Vec3(-1e9f);
}

TEST(InstantReplay, AGameAfterAnotherReplaysFrameForFrame) {
  app::Options options;
  options.headless = true;
  options.bot = true;
  options.mode = 0;
  options.seed = 3;
  LiveGame live(options);
  // The first game, to its end; then a second one after a restart, with a history behind it.
  int frames = 0;
  while (!live.tape().whole() && frames++ < 60 * 600) live.frame();
  ASSERT_TRUE(live.tape().whole());
  {
    engine::Engine::Scope scope(live.engine());
    live.menu()->Restart();
  }
  live.frame();
  std::vector<engine::Vec3> seen;
  while (!live.tape().whole() && frames++ < 2 * 60 * 600) {
    live.frame();
    seen.push_back(PlayerAt(live.engine()));
  }
  ASSERT_TRUE(live.tape().whole());
  auto read = app::ParseRecording(live.tape().image());
  ASSERT_TRUE(std::holds_alternative<app::Recording>(read)) << std::get<app::RecordingError>(read).reason;
  app::ReplayRun replay(std::get<app::Recording>(read), app::ReplayDrawing::None);
  size_t differ = 0, first = 0;
  for (size_t i = 0; replay.step(); ++i) {
    ASSERT_LT(i, seen.size());
    engine::Vec3 at = PlayerAt(replay.engine());
    if (at != seen[i] && differ++ == 0) first = i;
  }
  EXPECT_EQ(differ, 0u) << "first at frame " << first << " of " << seen.size();
}

bool LiveGame::playToGameOver(std::vector<engine::Vec3>* seen) {
  for (int i = 0; i < 60 * 600; ++i) {
    // The game's tape starts with the frame after its play scene was loaded.
    const bool taped = tape().taping();
    frame();
    if (seen && taped) seen->push_back(PlayerAt(engine_));
    if (tape().whole()) return true;
  }
  return false;
}

app::Options BotGame(int seed) {
  app::Options options;
  options.headless = true;
  options.bot = true;
  options.mode = 0;
  options.seed = seed;
  return options;
}

// What the player comes back to after a replay: the game's figures, every stored key, the stored
// tables (the leaderboard's rows and the achievements), what the run has unlocked and the labels of
// the game-over panel.
struct GameOverState {
  int score = 0;
  int level = 0;
  float time = 0.0f;
  std::map<std::string, engine::PrefValue> prefs;
  std::map<std::string, app::RecordedTable> tables;
  std::vector<AchievementId> unlocked;
  std::vector<std::string> labels;
  bool operator==(const GameOverState&) const = default;
};

GameOverState Snapshot(LiveGame& live) {
  engine::Engine::Scope scope(live.engine());
  GameOverState state{GamePlay::Score,
                      GamePlay::Level,
                      GamePlay::TimeRecord,
                      live.engine().prefs().all(),
                      app::TablesOf(live.engine().prefs()),
                      {},
                      {}};
  for (int i = 0; Achievements::Instant && i < Achievements::Instant->unlockedThisRun(); ++i) {
    state.unlocked.push_back(Achievements::Instant->unlockedInRun(i));
  }
  std::vector<engine::Text*> texts;
  if (MenuManager* menu = live.menu()) menu->GameOverMenu->getComponentsInChildren<engine::Text>(texts);
  for (const engine::Text* t : texts) state.labels.push_back(t->text());
  return state;
}

uintmax_t SizeOf(const std::filesystem::path& file) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

void PressKey(LiveGame& live, engine::Key key) {
  const auto code = static_cast<uint8_t>(key);
  live.frame({{.kind = engine::InputEvent::Kind::Key, .code = code, .value = 1.0f}});
  live.frame({{.kind = engine::InputEvent::Kind::Key, .code = code, .value = 0.0f}});
}

// The wreck that ended a bot's game, watched again: re-simulated undrawn to 15 s before the end,
// then frame for frame where the live car was; watched through every view, gone back in, and left
// with the keyboard, after which the game-over panel, the game's figures and the store (its keys and
// its tables) are as they were and the analytics log has not grown.
TEST(InstantReplay, TheLastSecondsOfAWreckPlayAsTheyWereLiveAndLeaveNothingBehind) {
  test::TempDir dir;
  LiveGame live(BotGame(5), dir.path());
  live.replays().setPreparing(true);  // as in a window
  std::vector<engine::Vec3> seen;
  ASSERT_TRUE(live.playToGameOver(&seen));
  const GameOverState before = Snapshot(live);
  EXPECT_FALSE(before.labels.empty());
  EXPECT_TRUE(before.tables.count("leaderboard")) << "the game entered the leaderboard";
  EXPECT_TRUE(before.tables.count("achievements")) << "the game unlocked or counted achievements";
  {
    engine::Engine::Scope scope(live.engine());
    EXPECT_TRUE(live.menu()->ReplayButton->activeSelf()) << "the panel offers the replay as it opens";
  }
  // Watched twice: pressed as the panel opens, when the whole game is played again at the press,
  // and after the panel was up a while, when the desk had made the replay ready meanwhile.
  for (int panelFrames : {0, 90}) {
    SCOPED_TRACE("pressed after " + std::to_string(panelFrames) + " frames of the panel");
    for (int i = 0; i < panelFrames; ++i) live.frame();
    const GameOverState panel = Snapshot(live);
    const uintmax_t logged = SizeOf(dir / "analytics.jsonl");
    {
      engine::Engine::Scope scope(live.engine());
      live.replays().replayLastGame();
    }
    ASSERT_TRUE(live.replays().watching());
    app::ReplayRun& run = *live.replays().run();
    const double from = live.tape().endClock() - app::ReplayControl::kInstantSeconds;
    EXPECT_GE(run.clock(), from);
    EXPECT_LT(run.clock(), from + 0.05);
    ASSERT_GT(run.played(), 0u);
    // To the game's end: the frame whose end opened the panel is the one the tape leaves out.
    EXPECT_EQ(run.frameCount() + 1, seen.size());
    for (size_t i = run.played() - 1; !run.finished(); ++i) {
      ASSERT_LT(i, seen.size());
      ASSERT_EQ(PlayerAt(run.engine()), seen[i]) << "frame " << i << " of " << seen.size();
      run.step();
    }
    // Played by the desk in the live engine's frames, through each view and back 5 s; the presses
    // after the first start from the engine the desk keeps behind the one shown.
    for (int view : {1, 2, 0}) {
      live.replays().setView(view);
      live.replays().back();
      for (int i = 0; i < 30; ++i) {
        live.frame();
        app::ReplayRun& shown = *live.replays().run();
        ASSERT_LE(shown.played(), seen.size());
        ASSERT_EQ(PlayerAt(shown.engine()), seen[shown.played() - 1]) << "view " << view << ", frame " << i;
      }
    }
    ASSERT_TRUE(live.replays().watching());
    PressKey(live, engine::Key::Escape);
    EXPECT_FALSE(live.replays().watching());
    EXPECT_EQ(Snapshot(live), panel);
    EXPECT_EQ(SizeOf(dir / "analytics.jsonl"), logged);
  }
}

// The replay bar by the keyboard and gamepad focus, which starts on play/pause, by the view and
// keep shortcuts, by taps, and left with the back key of either device.
TEST(InstantReplay, TheBarWorksByFocusShortcutsAndTaps) {
  test::TempDir dir;
  LiveGame live(BotGame(5), dir.path());
  ASSERT_TRUE(live.playToGameOver());
  app::ReplayControl& desk = live.replays();
  {
    engine::Engine::Scope scope(live.engine());
    desk.replayLastGame();
  }
  ASSERT_TRUE(desk.watching());
  for (int i = 0; i < 60; ++i) live.frame();
  using Kind = engine::InputEvent::Kind;
  using engine::GamepadButton;
  using engine::Key;
  auto press = [&live](Kind kind, auto code) {
    live.frame({{.kind = kind, .code = static_cast<uint8_t>(code), .value = 1.0f}});
    live.frame({{.kind = kind, .code = static_cast<uint8_t>(code), .value = 0.0f}});
  };
  struct Step {
    const char* what;
    Kind kind;
    uint8_t code;
    bool paused;
    int speed;
    int view;
  };
  const Step steps[] = {
      // Nothing is above the play row: after a touch this shows the ring, else it does nothing.
      {"Up shows the focus on play/pause", Kind::Key, static_cast<uint8_t>(Key::Up), false, 1, 0},
      {"Space presses play/pause", Kind::Key, static_cast<uint8_t>(Key::Space), true, 1, 0},
      {"Right moves the focus to half speed", Kind::Key, static_cast<uint8_t>(Key::Right), true, 1, 0},
      {"Enter presses it", Kind::Key, static_cast<uint8_t>(Key::Return), true, 0, 0},
      {"Right again, to normal speed", Kind::Key, static_cast<uint8_t>(Key::Right), true, 0, 0},
      {"the pad's south button presses it", Kind::GamepadButton, static_cast<uint8_t>(GamepadButton::South), true, 1,
       0},
      {"C shows the next view", Kind::Key, static_cast<uint8_t>(Key::C), true, 1, 1},
      {"the pad's north button the one after", Kind::GamepadButton, static_cast<uint8_t>(GamepadButton::North), true, 1,
       2},
  };
  for (const Step& step : steps) {
    press(step.kind, step.code);
    EXPECT_EQ(desk.paused(), step.paused) << step.what;
    EXPECT_EQ(desk.speed(), step.speed) << step.what;
    EXPECT_EQ(desk.view(), step.view) << step.what;
  }
  press(Kind::Key, Key::K);
  EXPECT_EQ(desk.lastGameSaveState(), SaveState::Saved) << "K keeps the game";
  // A finger (or the mouse) on the bar's buttons.
  for (const char* button : {"CameraButton1", "PlayPauseButton"}) {
    engine::GameObject* object = live.engine().world().findByName(button);
    ASSERT_NE(object, nullptr) << button;
    const engine::Vec2 at = object->getComponent<engine::RectTransform>()->worldRect().center();
    live.frame({{.kind = Kind::FingerDown, .finger = 1, .position = at}});
    live.frame({{.kind = Kind::FingerUp, .finger = 1, .position = at}});
  }
  EXPECT_EQ(desk.view(), 1) << "tapped: the view from above";
  EXPECT_FALSE(desk.paused()) << "tapped: playing again";
  press(Kind::GamepadButton, GamepadButton::East);
  EXPECT_FALSE(desk.watching()) << "the pad's back button leaves the replay";
}

// A kept game is listed with its mode, score and car, plays from its start and is deleted; a
// damaged file and one from another version are listed for what they are, not played, and can be
// deleted too.
TEST(SavedReplays, AKeptGameIsListedPlayedAndDeletedBesideFilesItCannotPlay) {
  test::TempDir dir;
  LiveGame live(BotGame(7), dir.path());
  ASSERT_TRUE(live.playToGameOver());
  app::ReplayControl& desk = live.replays();
  EXPECT_EQ(desk.lastGameSaveState(), SaveState::Unsaved);
  EXPECT_EQ(desk.saveLastGame(), SaveState::Saved);
  EXPECT_EQ(desk.saveLastGame(), SaveState::Saved) << "kept once";
  std::vector<SavedReplay> kept = desk.savedReplays();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].status, SavedReplay::Status::Playable);
  EXPECT_EQ(kept[0].gameType, 0);
  EXPECT_EQ(kept[0].score, GamePlay::Score);
  EXPECT_EQ(kept[0].car, live.engine().prefs().getInt(kKeyPlayerSelect));

  auto read = app::ParseRecording(live.tape().image());
  ASSERT_TRUE(std::holds_alternative<app::Recording>(read));
  app::Recording other = std::get<app::Recording>(read);
  other.header.gameVersion = "0.0.1";
  std::string otherBytes;
  app::RecordingEncoder encoder(otherBytes);
  encoder.header(other.header);
  encoder.end();
  const std::string damaged = "2020-01-01_10-00-00_search-and-destroy_3.rec";
  const std::string older = "2020-01-01_09-00-00_survival_1m05s.rec";
  std::ofstream(dir / "replays" / damaged) << "not a replay at all";
  std::ofstream(dir / "replays" / older, std::ios::binary) << otherBytes;
  kept = desk.savedReplays();
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[1].name, damaged);
  EXPECT_EQ(kept[1].status, SavedReplay::Status::Unreadable);
  EXPECT_EQ(kept[2].name, older);
  EXPECT_EQ(kept[2].status, SavedReplay::Status::OtherVersion);
  {
    engine::Engine::Scope scope(live.engine());
    EXPECT_FALSE(desk.playSaved(damaged));
    EXPECT_FALSE(desk.playSaved(older));
    EXPECT_FALSE(desk.playSaved("../prefs.db"));
    ASSERT_TRUE(desk.playSaved(kept[0].name));
  }
  ASSERT_TRUE(desk.watching());
  EXPECT_EQ(desk.run()->played(), 0u) << "a kept game plays from its start";
  for (int i = 0; i < 30; ++i) live.frame();
  EXPECT_GT(desk.run()->played(), 0u);
  {
    engine::Engine::Scope scope(live.engine());
    desk.close();
  }
  for (const SavedReplay& entry : kept) EXPECT_TRUE(desk.deleteSaved(entry.name)) << entry.name;
  EXPECT_TRUE(desk.savedReplays().empty());
  EXPECT_FALSE(desk.deleteSaved(kept[0].name));
}

// The menu's Replays panel, opened from the settings, over the real folder: the game kept from its
// game-over panel is listed with its result, watched with the keyboard's back key to leave it, and
// deleted; each back key closes one thing.
TEST(SavedReplays, TheMenuPanelListsWatchesAndDeletesAKeptGame) {
  test::TempDir dir;
  LiveGame live(BotGame(7), dir.path());
  ASSERT_TRUE(live.playToGameOver());
  const int score = GamePlay::Score;
  {
    engine::Engine::Scope scope(live.engine());
    live.menu()->SaveReplay();
    EXPECT_TRUE(live.menu()->SavedLook->activeSelf());
    live.engine().loadScene(kSceneMenu);
  }
  for (int i = 0; i < 30; ++i) live.frame();
  engine::Engine::Scope scope(live.engine());
  ReplaysPanel* replays = live.engine().world().findComponent<ReplaysPanel>();
  ASSERT_NE(replays, nullptr);
  MainMenu* menu = live.engine().world().findComponent<MainMenu>();
  menu->SettingOpen();
  for (int i = 0; i < 30; ++i) live.frame();
  ASSERT_TRUE(menu->SettingPage);
  replays->Open();
  ASSERT_TRUE(replays->Rows[0].root->activeSelf());
  EXPECT_FALSE(replays->Rows[1].root->activeSelf());
  EXPECT_FALSE(replays->Empty->activeSelf());
  EXPECT_NE(replays->Rows[0].about->text().find(std::to_string(score)), std::string::npos)
      << replays->Rows[0].about->text();
  replays->Watch(0);
  EXPECT_TRUE(live.replays().watching());
  live.frame();
  PressKey(live, engine::Key::Escape);
  EXPECT_FALSE(live.replays().watching());
  EXPECT_TRUE(replays->IsOpen()) << "the back key left the replay, not the panel";
  PressKey(live, engine::Key::Escape);
  EXPECT_FALSE(replays->IsOpen());
  EXPECT_TRUE(menu->SettingMenu->activeSelf()) << "one back key, one panel";
  replays->Open();
  replays->Delete(0);
  EXPECT_FALSE(replays->Rows[0].root->activeSelf());
  EXPECT_TRUE(replays->Empty->activeSelf());
  EXPECT_TRUE(live.replays().savedReplays().empty());
}

// A kept file is what --replay plays: the binary plays the game from its start to where it ended,
// with the score it ended with, and writes nothing beside the file.
TEST(SavedReplays, TheBinaryPlaysAKeptFileToTheScoreItEndedWith) {
  test::TempDir dir;
  LiveGame live(BotGame(5), dir.path());
  ASSERT_TRUE(live.playToGameOver());
  ASSERT_EQ(live.replays().saveLastGame(), SaveState::Saved);
  const std::vector<SavedReplay> kept = live.replays().savedReplays();
  ASSERT_EQ(kept.size(), 1u);
  const test::GameRun run = test::RunGame({"--headless", "--replay", (dir / "replays" / kept[0].name).string(),
                                           "--summary", "--location-url", "http://127.0.0.1:9"},
                                          120.0);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.lastJson()["score"], GamePlay::Score) << run.out;
}

}  // namespace
