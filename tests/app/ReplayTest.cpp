// Replays: a recorded game plays back to the same result, a hand-made recording of menu presses
// gives the keys those presses must give, and files from elsewhere are refused cleanly.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>

#include "Script/GUI/MainMenu.h"
#include "app/Recording.h"
#include "content/Scenes.h"
#include "content/Systems.h"
#include "content/Tuning.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/RunGame.h"
#include "tests/support/TempDir.h"

using test::RunGame;

namespace {

// A loopback URL, so the location lookup of these runs stays on this machine.
const std::string kNoInternet = "http://127.0.0.1:9";

// Takes out the four values that depend on the real clock or the machine; what remains must be
// equal between a game and its replay. Erasing a key that is absent does nothing.
nlohmann::json Summary(const test::GameRun& run) {
  nlohmann::json j = run.lastJson();
  for (const char* varies : {"wall_seconds", "realtime_factor", "peak_rss_mb", "pace"}) j.erase(varies);
  return j;
}

// Starts the game once more just to print the store, so only what the earlier run really saved is
// seen.
nlohmann::json Prefs(const std::string& dir) { return RunGame({"--print-prefs", "--data-dir", dir}).lastJson(); }

// The events of the analytics log, without their wall-clock times.
std::vector<std::string> Events(const std::filesystem::path& dir) {
  std::vector<std::string> events;
  std::ifstream in(dir / "analytics.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    // One string for each event, such as gameStart {"level":1}. The JSON library keeps object keys
    // sorted, so equal parameters give equal text.
    events.push_back(j["event"].get<std::string>() + " " + j["params"].dump());
  }
  return events;
}

TEST(Replay, ARecordedBotGameInEachModeReplaysToTheSameSummaryStoreAndEvents) {
  for (const char* mode : {"sd", "survival"}) {
    // Separate directories, so the replay cannot pick up the store or the log that the played game
    // left.
    test::TempDir played, replayed;
    std::string tape = (played / "game.rec").string();
    auto original = RunGame({"--headless", "--mode", mode, "--bot", "--seconds", "300", "--summary", "--data-dir",
                             played.path().string(), "--record", tape, "--location-url", kNoInternet});
    ASSERT_EQ(original.status, 0) << original.err;
    // Neither the mode nor --bot is given again: what the replay plays has to come from the tape.
    auto replay = RunGame({"--headless", "--replay", tape, "--summary", "--data-dir", replayed.path().string(),
                           "--location-url", kNoInternet});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(Summary(original), Summary(replay)) << mode;
    EXPECT_EQ(Prefs(played.path().string()), Prefs(replayed.path().string())) << mode;
    EXPECT_EQ(Events(played.path()), Events(replayed.path())) << mode;
    // Two empty logs would also compare equal, so this keeps the check above from passing on
    // nothing.
    EXPECT_FALSE(Events(played.path()).empty());
  }
}

TEST(Replay, AWindowRecordingReplaysHeadlessToTheSameResult) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display";
  test::TempDir played, replayed;
  std::string tape = (played / "window.rec").string();
  auto original = RunGame({"--mode", "sd", "--bot", "--seconds", "6", "--summary", "--data-dir", played.path().string(),
                           "--record", tape, "--location-url", kNoInternet});
  ASSERT_EQ(original.status, 0) << original.err;
  auto replay = RunGame({"--headless", "--replay", tape, "--summary", "--data-dir", replayed.path().string(),
                         "--location-url", kNoInternet});
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(Summary(original), Summary(replay));
  EXPECT_EQ(Prefs(played.path().string()), Prefs(replayed.path().string()));
}

// ---- A hand-made recording of menu presses ---------------------------------------------------

constexpr float kFrame = 1.0f / 60.0f;

// Where a button of the menu is, measured in the real menu scene after `prepare` (what makes the
// button show: a scroll to an unowned car shows the buy button, the settings hold the languages).
engine::Vec2 ButtonCentre(const std::string& name, const std::function<void(engine::Engine&)>& prepare = {}) {
  // Lays the menu out in an engine of its own, lets it run two frames before `prepare` acts on it,
  // and reads the button's rectangle at the end. A tape can then touch the button where it really
  // is, with no positions written into the test.
  engine::Engine engine;
  content::AddEngineSystems(engine, true);
  content::RegisterScenes(engine);
  engine.loadSceneNow(1);
  engine.run(2, kFrame);
  if (prepare) prepare(engine);
  engine::GameObject* o = engine.world().findByName(name);
  // EXPECT and not ASSERT, because the function returns a value; a missing button fails the test
  // here and gives the point (0, 0).
  EXPECT_NE(o, nullptr) << name;
  return o ? o->getComponent<engine::RectTransform>()->worldRect().center() : engine::Vec2(0.0f);
}

// Left takes the focus from Play to the garage's carousel, and a tap of Right then glides the
// garage along to the next car; the car it ends on.
int TapLeftThenRight(engine::Engine& engine) {
  // Four frames in all: Left down, Left up, Right down, Right up. Each change of a key gets a
  // frame of its own so that the menu sees the press before the release.
  for (engine::Key key : {engine::Key::Left, engine::Key::Right}) {
    for (bool down : {true, false}) {
      engine::Input::beginFrame(kFrame);
      engine::Input::setKey(key, down);
      engine.run(1, kFrame);
    }
  }
  // Two seconds at 60 frames a second for the glide to end, before the selected car is read.
  engine.run(120, kFrame);
  engine::Input::reset();
  return engine.world().findComponent<MainMenu>()->PlayerSelectNumber;
}

void OpenSettings(engine::Engine& engine) {
  engine::Vec2 at =
      engine.world().findByName("SettingsButton")->getComponent<engine::RectTransform>()->worldRect().center();
  // Both halves of the tap are fed before the next frame; the 40 frames after it, about 0.67 s,
  // give the settings time to open.
  engine::UiSystem::current()->feedPointer(0, at, engine::PointerPhase::Down);
  engine::UiSystem::current()->feedPointer(0, at, engine::PointerPhase::Up);
  engine.run(40, kFrame);
}

// Builds a recording frame by frame at a steady 60 a second. Waiting adds empty frames, and each
// event gets a new frame, so the position in the list is also the time at which things happen.
struct TapeBuilder {
  app::Recording rec;
  void wait(int frames) {
    for (int i = 0; i < frames; ++i) rec.frames.push_back({kFrame, std::nullopt, {}, {}, std::nullopt});
  }
  void event(engine::InputEvent e) {
    wait(1);
    // The frame just added by wait is the last one, so the list is never empty here and two events
    // never share a frame.
    rec.frames.back().events.push_back(e);
  }
  void tap(engine::Vec2 at) {
    event({engine::InputEvent::Kind::FingerDown, 0, at, 0, 0.0f});
    event({engine::InputEvent::Kind::FingerUp, 0, at, 0, 0.0f});
  }
  void key(engine::Key k, bool down) {
    event({engine::InputEvent::Kind::Key, 0, {}, static_cast<uint8_t>(k), down ? 1.0f : 0.0f});
  }
  void write(const std::string& path) {
    app::RecordingWriter w;
    // A failed ASSERT leaves only this method, not the test that called it; the replay would then
    // fail on the file instead.
    ASSERT_TRUE(w.open(path, rec.header));
    for (const auto& f : rec.frames) w.frame(f);
    w.finish();
  }
};

TEST(Replay, AHandMadeRecordingBuysACarAndPicksALanguage) {
  int car = 0;
  // Sets `car` while measuring: the buy button shows only after the scroll to an unowned car, and
  // the same scroll tells which car that is.
  engine::Vec2 buy = ButtonCentre("BuyButton", [&](engine::Engine& e) { car = TapLeftThenRight(e); });
  // `car` began as 0, so a zero here means that the carousel did not move to another car.
  ASSERT_GT(car, 0);
  engine::Vec2 settings = ButtonCentre("SettingsButton");
  engine::Vec2 french = ButtonCentre("LanguageButton3", OpenSettings);
  int price = content::GameTuning().garage.at(static_cast<size_t>(car)).price;

  TapeBuilder t;
  // The content hash must be that of the present assets, as a recording made with other tuning is
  // refused. The preferences hold 1000 coins but no owned car and no chosen language, so the
  // values checked at the end must come from the taps. The game is left empty, since this tape
  // starts at the launch and not inside a game.
  t.rec.header = {SIREN_VERSION,
                  app::ContentHash(),
                  1,
                  -1,
                  1280,
                  720,
                  {{"CoinNumber", 1000}, {"GameOpen", 1}, {"GameVolume", 1.0f}, {"LanguageSet", 1}},
                  {},
                  0,
                  {},
                  {}};
  // 200 frames are 3.33 s, a third of a second beyond the opening.
  t.wait(200);                     // the menu opens 3 s after start-up
  t.key(engine::Key::Left, true);  // the focus goes from Play to the carousel
  t.key(engine::Key::Left, false);
  t.key(engine::Key::Right, true);  // a tap: the garage glides along to `car`
  t.key(engine::Key::Right, false);
  // The keys above and this wait repeat TapLeftThenRight step by step; if one changes without the
  // other, the tape may stop at a different car than the one measured.
  t.wait(120);
  t.tap(buy);
  t.wait(30);
  t.tap(settings);
  t.wait(40);
  t.tap(french);
  t.wait(10);
  test::TempDir dir, data;
  t.write((dir / "menu.rec").string());

  auto run = RunGame({"--headless", "--replay", (dir / "menu.rec").string(), "--data-dir", data.path().string(),
                      "--location-url", kNoInternet});
  ASSERT_EQ(run.status, 0) << run.err;
  auto prefs = Prefs(data.path().string());
  EXPECT_EQ(prefs["car_num_" + std::to_string(car)], 1) << prefs.dump();
  EXPECT_EQ(prefs["PlayerSelect"], car);
  // The price is taken once and in full: a car for 60 would leave 940.
  EXPECT_EQ(prefs["CoinNumber"], 1000 - price);
  EXPECT_EQ(prefs["Language"], 3);
}

// ---- Files that are not this game's recordings ---------------------------------------------------

std::string RecordShort(const test::TempDir& dir) {
  std::string tape = (dir / "short.rec").string();
  RunGame({"--headless", "--seconds", "1", "--record", tape, "--data-dir", (dir / "d").string(), "--location-url",
           kNoInternet});
  return tape;
}

TEST(Replay, RecordingsOfOtherContentOrDamagedFilesAreRefusedWithWhereAndWhy) {
  test::TempDir dir;
  std::string tape = RecordShort(dir);
  std::ifstream in(tape, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // A run that failed to record stops the test here. The cuts and flips below also need the
  // length, as they subtract up to 40 from it.
  ASSERT_GT(bytes.size(), 100u);

  // Other tuning: the same assets with one price changed.
  std::filesystem::path assets = dir / "assets";
  // A full copy, so the price can be changed without touching the assets that other tests use.
  std::filesystem::copy(SIREN_ASSET_DIR, assets, std::filesystem::copy_options::recursive);
  {
    std::ifstream t(assets / "tuning.json");
    std::string tuning((std::istreambuf_iterator<char>(t)), {});
    // 11 is the length of the text replaced, quotes and space included. If the tuning no longer
    // holds it, find gives npos and replace throws, so the test cannot go on with unchanged
    // tuning.
    tuning.replace(tuning.find("\"price\": 60"), 11, "\"price\": 61");
    std::ofstream(assets / "tuning.json") << tuning;
  }
  setenv("SIREN_ASSETS", assets.c_str(), 1);
  auto other = RunGame({"--headless", "--replay", tape, "--location-url", kNoInternet});
  // Taken back right after the one run that needs it, or the runs below would also use the changed
  // tuning.
  unsetenv("SIREN_ASSETS");
  EXPECT_EQ(other.status, 2);
  EXPECT_NE(other.err.find("other car tuning"), std::string::npos) << other.err;

  auto refuse = [&](const std::string& content, const std::string& what) {
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // game opens it, and each call replaces the last content.
    std::ofstream(dir / "bad.rec", std::ios::binary) << content;
    auto run = RunGame({"--headless", "--replay", (dir / "bad.rec").string(), "--location-url", kNoInternet});
    EXPECT_EQ(run.status, 2) << what;
    EXPECT_NE(run.err.find("at byte"), std::string::npos) << what << ": " << run.err;
  };
  // Cuts within the opening "SIRENREC", at byte 20, halfway, and three bytes before the end.
  for (size_t cut : {size_t{3}, size_t{20}, bytes.size() / 2, bytes.size() - 3}) {
    refuse(bytes.substr(0, cut), "cut at " + std::to_string(cut));
  }
  // A fixed seed gives the same noise and the same flipped places in each run, so a failure can be
  // repeated.
  std::mt19937 rng(5);
  for (int i = 0; i < 5; ++i) {
    std::string noise(2000, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    refuse(noise, "random bytes");
    std::string flipped = bytes;
    // Picks a place from byte 40 to the last one: with 140 bytes, 40 plus a remainder from 0 to
    // 99. The mask is not zero, so the byte always changes.
    flipped[40 + rng() % (bytes.size() - 40)] ^= 0x5a;
    std::ofstream(dir / "flip.rec", std::ios::binary) << flipped;
    auto run = RunGame({"--headless", "--replay", (dir / "flip.rec").string(), "--location-url", kNoInternet});
    EXPECT_EQ(run.status, 2) << "a flipped byte is refused, never played: " << run.err;
  }
}

}  // namespace
