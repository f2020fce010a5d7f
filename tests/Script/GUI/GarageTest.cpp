/*
 * Drives the garage of the main menu, a carousel of cars to view, buy and select, and checks the
 * panel, the stored preferences and the log. A test writes its preferences, opens the scene, runs
 * a frame, and then acts through fingers, keys, the gamepad or the menu's own methods.
 * PlayerControllerPos is where the carousel is heading, at -10 units per car, PlayerMenuPos is the
 * speed of a drag in units per frame, and PlayerSelectNumber is the car in view. The last is
 * separate from the stored PlayerSelect, which changes only by buying or selecting.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "tests/Script/GUI/MenuScene.h"

using engine::Input;
using engine::Vec2;
using engine::Vec4;
using test::MenuScene;

namespace {

const Vec4 kWhite{1, 1, 1, 1};
// The dark tint of a car the player does not own. Alpha stays at 1, so the car is darkened and not
// faded.
const Vec4 kGrey{0.2f, 0.2f, 0.2f, 1};

// Gives an empty list when no log has been written, which the refused purchase below relies on.
std::vector<nlohmann::json> Events(const MenuScene& scene) {
  std::ifstream in(scene.dir / "analytics.jsonl");
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

// A store that keeps every commit it makes, to see which writes went to the medium together.
class CommitLog : public engine::MemoryPreferenceStore {
 public:
  // A pointer to the test's own list, because the store itself is handed over to the scene and the
  // test has no further access to it.
  std::vector<std::map<std::string, engine::PrefValue>>* commits;
  explicit CommitLog(std::vector<std::map<std::string, engine::PrefValue>>& log) : commits(&log) {}

 protected:
  // One call is one commit, so keys that arrive in the same call were written together. Returning
  // true reports the write as done.
  bool persist(const engine::PrefChanges& changes, const engine::RowChanges&) override {
    commits->emplace_back(changes.begin(), changes.end());
    return true;
  }
};

TEST(Garage, AFreshInstallationOpensOnCarZeroWithNoButtonsAndEveryOtherCarGrey) {
  MenuScene scene;
  scene.open();
  scene.seconds(0.55);  // the first coin refresh is due after 0.5 s
  EXPECT_EQ(scene.menu->PlayerSelectNumber, 0);
  EXPECT_EQ(scene.name->text(), "Car 0");
  // The panel adds 60 to the car's top speed and halves its power, so car 0 has 200 and 100 behind
  // these figures.
  EXPECT_EQ(scene.speed->text(), "260");
  EXPECT_EQ(scene.power->text(), "50");
  EXPECT_FALSE(scene.buyButton->activeSelf());
  EXPECT_FALSE(scene.selectButton->activeSelf());
  EXPECT_FALSE(scene.price->enabled());
  EXPECT_EQ(scene.tint(0), kWhite) << "car 0 is never tinted";
  for (int car = 1; car < MenuScene::kCars; ++car) EXPECT_EQ(scene.tint(car), kGrey) << car;
  EXPECT_EQ(scene.scale(0), 38.0f);
  for (int car = 1; car < MenuScene::kCars; ++car) EXPECT_EQ(scene.scale(car), 20.0f) << car;
  EXPECT_EQ(scene.coins->text(), "0");
  EXPECT_EQ(scene.bestScore->text(), "0");
  EXPECT_EQ(scene.bestTime->text(), "0:00");
}

TEST(Garage, OpensOnTheStoredCarWithItsRecordsAndFollowsTheCoins) {
  MenuScene scene;
  scene.prefs().setInt("PlayerSelect", 2);
  scene.prefs().setInt("car_num_2", 1);
  scene.prefs().setInt("CoinNumber", 40);
  scene.prefs().setInt("GameScore", 35);
  scene.prefs().setFloat("TimeRecord", 65.7f);
  scene.open();
  scene.frame();
  EXPECT_EQ(scene.menu->PlayerSelectNumber, 2);
  EXPECT_EQ(scene.scale(2), 38.0f);
  EXPECT_EQ(scene.name->text(), "Car 2");
  EXPECT_FALSE(scene.selectButton->activeSelf()) << "the selected car shows neither button";
  EXPECT_EQ(scene.tint(2), kWhite);
  EXPECT_EQ(scene.bestScore->text(), "35");
  // 65.7 seconds are one minute and 5.7 seconds, and the fraction is dropped, not rounded.
  EXPECT_EQ(scene.bestTime->text(), "1:05");
  scene.seconds(0.5);
  EXPECT_EQ(scene.coins->text(), "40");
  // Written straight into the preferences without telling the menu. The display catches up only at
  // its next periodic refresh, so a second is allowed for it.
  scene.prefs().setInt("CoinNumber", 60);  // a rewarded video paid
  scene.seconds(1.0);
  EXPECT_EQ(scene.coins->text(), "60");
}

// The figures are written as numbers are, with their decimals when they have any.
TEST(Garage, ThePanelShowsTheSpeedPlusSixtyAndHalfThePowerWithTheirDecimals) {
  MenuScene scene;
  scene.open();
  scene.frame();
  // Changed after the scene is open, so the panel has to read the car's settings when the car
  // comes into view and cannot rely on figures taken at the start.
  scene.menu->PlayersCarSetting[4]->m_Topspeed = 182.5f;
  struct Row {
    int car;
    const char* speed;
    const char* power;
  };
  for (Row r : {Row{1, "270", "62.5"}, Row{2, "280", "75"}, Row{3, "290", "87.5"}, Row{4, "242.5", "100"},
                Row{0, "260", "50"}}) {
    scene.view(r.car);
    EXPECT_EQ(scene.speed->text(), r.speed) << "car " << r.car;
    EXPECT_EQ(scene.power->text(), r.power) << "car " << r.car;
  }
}

TEST(Garage, AStoredCarOutsideTheListOpensOnCarZero) {
  // With the cars numbered 0 to 4, 5 is the first number past the end, 99 is far beyond it and -1
  // lies before the start.
  for (int stored : {5, 99, -1}) {
    MenuScene scene;
    scene.prefs().setInt("PlayerSelect", stored);
    scene.open();
    scene.frames(3);
    EXPECT_EQ(scene.menu->PlayerSelectNumber, 0) << stored;
    EXPECT_EQ(scene.menu->PlayerControllerPos, 0.0f) << stored;
    EXPECT_EQ(scene.scale(0), 38.0f) << stored;
  }
}

TEST(Garage, HalvesOfTheCarouselViewTheEvenCar) {
  MenuScene scene;
  scene.open();
  scene.frame();
  // The viewed car is the position divided by -10 and rounded, with a half going to the even
  // number: 1.5 and 2.5 both give 2, 3.5 gives 4 and 0.5 gives 0. The value -14 is no half and
  // rounds to 1 in the usual way.
  const std::pair<float, int> cases[] = {{-15.0f, 2}, {-25.0f, 2}, {-35.0f, 4}, {-14.0f, 1}, {-5.0f, 0}};
  scene.frame([] { Input::fingerDown(1, {500, 100}); });  // a finger that holds still: no snap
  for (auto [position, viewed] : cases) {
    scene.menu->PlayerControllerPos = position;
    scene.frame();
    EXPECT_EQ(scene.menu->PlayerSelectNumber, viewed) << position;
    EXPECT_EQ(scene.menu->PlayerControllerPos, position) << "a held finger keeps the position";
  }
}

TEST(Garage, ADragFollowsTheFingerGlidesAfterReleaseAndSnapsToTheNearestCar) {
  MenuScene scene;
  scene.open();
  scene.frame();
  scene.frame([] { Input::fingerDown(1, {600, 100}); });
  scene.frame([] { Input::fingerMove(1, {500, 100}); });  // 100 pixels left: 4 units toward car 1
  EXPECT_FLOAT_EQ(scene.menu->PlayerMenuPos, 4.0f);
  EXPECT_FLOAT_EQ(scene.menu->PlayerControllerPos, -4.0f);
  scene.frame();  // the finger stops without lifting: the last drag value goes on
  EXPECT_FLOAT_EQ(scene.menu->PlayerControllerPos, -8.0f);
  scene.frame([] { Input::fingerUp(1, {500, 100}); });
  EXPECT_FLOAT_EQ(scene.menu->PlayerControllerPos, -12.0f) << "the frame of the release still drags";

  float speed = 4.0f;
  float position = -12.0f;
  // The drag speed loses a tenth per frame, and the glide lasts while it stays above 2. From 4
  // that makes six frames, down to about 2.126, with the carousel near -28.87. The next decay
  // would give 1.913, so the loop stops before it.
  while (speed * 0.9f > 2.0f) {
    scene.frame();
    speed *= 0.9f;  // decay by 6 × 1/60
    position -= speed;
    ASSERT_NEAR(scene.menu->PlayerMenuPos, speed, 1e-4f);
    ASSERT_NEAR(scene.menu->PlayerControllerPos, position, 1e-3f);
  }
  // This is the frame in which the speed drops to 2 or below, and the target jumps to the nearest
  // multiple of 10: -28.87 becomes -30.
  scene.frame();
  EXPECT_LE(scene.menu->PlayerMenuPos, 2.0f);
  EXPECT_EQ(scene.menu->PlayerControllerPos, -30.0f) << "the glide ended near car 3";
  EXPECT_EQ(scene.menu->PlayerSelectNumber, 3);
  scene.frames(120);
  // The target is set at once but the models' root follows it gradually, which is why this check
  // waits and allows a tolerance.
  EXPECT_NEAR(scene.models[0]->parent()->position().x, -30.0f, 1e-2f) << "the root eased onto its target";
}

TEST(Garage, TwoMovesInOneFrameDragLikeOneOverTheWholeFrame) {
  MenuScene scene;
  scene.open();
  scene.frame();
  scene.frame([] { Input::fingerDown(1, {600, 100}); });
  scene.frame([] { Input::fingerMove(1, {500, 100}); });
  ASSERT_FLOAT_EQ(scene.menu->PlayerMenuPos, 4.0f);
  // Two motion events in one frame (a mouse reports several): one move of 100 pixels in 1/60 s.
  scene.frame([] {
    Input::fingerMove(1, {450, 100});
    Input::fingerMove(1, {400, 100});
  });
  // The drag speed is distance over time, so the two moves must also be joined in their time. The
  // full 100 pixels over only a part of the frame would give a faster drag than the one before.
  EXPECT_NEAR(Input::touch(0).deltaTime, 1.0f / 60.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Input::touch(0).deltaPosition.x, -100.0f);
  EXPECT_NEAR(scene.menu->PlayerMenuPos, 4.0f, 1e-4f);
  EXPECT_NEAR(scene.menu->PlayerControllerPos, -8.0f, 1e-4f);
}

TEST(Garage, AFlingPastEitherEndStopsAtTheFirstOrLastCar) {
  // Each move of 400 pixels is worth 16 units, so 20 of them ask for 320 units on a carousel 40
  // units long. Negative pixels go toward the last car.
  for (float pixelsPerFrame : {-400.0f, 400.0f}) {
    MenuScene scene;
    scene.open();
    scene.frame();
    float x = 600.0f;
    scene.frame([&] { Input::fingerDown(1, {x, 100}); });
    for (int i = 0; i < 20; ++i) {
      x += pixelsPerFrame;
      scene.frame([&] { Input::fingerMove(1, {x, 100}); });
      // Checked during the drag as well as after it: the position is limited in each frame and not
      // merely pulled back when the finger lifts.
      ASSERT_GE(scene.menu->PlayerControllerPos, -40.0f);
      ASSERT_LE(scene.menu->PlayerControllerPos, 0.0f);
    }
    scene.frame([&] { Input::fingerUp(1, {x, 100}); });
    scene.frames(120);
    int end = pixelsPerFrame < 0 ? 4 : 0;
    EXPECT_EQ(scene.menu->PlayerControllerPos, -10.0f * end) << pixelsPerFrame;
    EXPECT_EQ(scene.menu->PlayerSelectNumber, end);
  }
}

// The viewed car after a key held for `frames` frames (0: down and up within one frame) from car 1.
int CarAfterKey(engine::Key key, int frames) {
  MenuScene scene;
  scene.open();
  scene.frame();
  scene.view(1);
  if (frames == 0) {
    // The key is up again by the time the callback returns, so looking only at held keys would
    // miss the tap. The press itself has to count.
    scene.frame([key] {
      Input::setKey(key, true);
      Input::setKey(key, false);
    });
  } else {
    // The frame with the press counts as the first, hence one fewer here. The release is set
    // between frames and is seen in the next one.
    scene.frame([key] { Input::setKey(key, true); });
    scene.frames(frames - 1);
    Input::setKey(key, false);
  }
  scene.frames(120);
  EXPECT_EQ(scene.menu->PlayerControllerPos, -10.0f * static_cast<float>(scene.menu->PlayerSelectNumber))
      << "the carousel rests on a car";
  return scene.menu->PlayerSelectNumber;
}

TEST(Garage, EachPressOfLeftOrRightMovesOneCarAndAHeldKeyOneMoreEvery035Seconds) {
  struct Case {
    engine::Key key;
    int frames;
    int car;
  };
  // All rows begin at car 1. At 60 frames a second, 0.35 s is 21 frames, so the first repeat comes
  // with frame 22 and the second with frame 43, one past 2 × 21. The press itself gives car 2 and
  // the repeats give 3 and 4.
  const Case cases[] = {
      {engine::Key::Right, 0, 2},    // a tap shorter than a frame
      {engine::Key::Right, 3, 2},    // 50 ms
      {engine::Key::Right, 15, 2},   // 250 ms: still one car
      {engine::Key::Right, 21, 2},   // 0.35 s: the repeat is not due yet
      {engine::Key::Right, 22, 3},   // just past 0.35 s
      {engine::Key::Right, 43, 4},   // two repeats
      {engine::Key::Right, 120, 4},  // held past the last car: it stops there
      {engine::Key::Left, 3, 0},    {engine::Key::A, 3, 0}, {engine::Key::D, 3, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CarAfterKey(c.key, c.frames), c.car) << static_cast<int>(c.key) << " held " << c.frames << " frames";
  }
}

TEST(Garage, TheGamepadStickStepsLikeAKeyAndAFingerStillSwipes) {
  MenuScene scene;
  scene.open();
  scene.frame();
  scene.frame([] { Input::setGamepadAxis(engine::GamepadAxis::LeftX, 0.3f); });
  // A whole second is long enough for a press and its repeats to show, if the slight push counted
  // as one.
  scene.frames(60);
  EXPECT_EQ(scene.menu->PlayerSelectNumber, 0) << "a stick barely moved is no push";
  scene.frame([] { Input::setGamepadAxis(engine::GamepadAxis::LeftX, 0.9f); });
  // Eleven frames in all, about 0.18 s, so the push ends before a repeat is due and moves the
  // carousel by one car.
  scene.frames(10);
  Input::setGamepadAxis(engine::GamepadAxis::LeftX, 0.0f);
  scene.frames(60);
  EXPECT_EQ(scene.menu->PlayerSelectNumber, 1);
  scene.frame([] { Input::fingerDown(1, {600, 100}); });
  scene.frame([] { Input::fingerMove(1, {500, 100}); });
  EXPECT_FLOAT_EQ(scene.menu->PlayerMenuPos, 4.0f) << "the phone's drag rule";
}

TEST(Garage, BuyingNeedsThePriceAndWritesCoinsCarAndSelectionInOneCommit) {
  // Declared before the scene so that it outlives the store, which writes to it through a pointer.
  std::vector<std::map<std::string, engine::PrefValue>> commits;
  MenuScene scene(std::make_unique<CommitLog>(commits));
  scene.prefs().setInt("CoinNumber", 299);
  scene.open();
  scene.frame();
  scene.view(3);
  ASSERT_EQ(scene.menu->PlayerSelectNumber, 3);
  EXPECT_TRUE(scene.buyButton->activeSelf());
  EXPECT_TRUE(scene.price->enabled());
  EXPECT_EQ(scene.price->text(), "300");
  EXPECT_FALSE(scene.selectButton->activeSelf());

  // Setting up has already made commits of its own, so the tests compare with a count taken just
  // before the purchase.
  size_t before = commits.size();
  scene.menu->BuyPlayer();  // one coin short
  EXPECT_EQ(commits.size(), before);
  EXPECT_EQ(scene.prefs().getInt("CoinNumber"), 299);
  EXPECT_EQ(scene.prefs().getInt("car_num_3"), 0);
  EXPECT_TRUE(scene.buyButton->activeSelf());
  EXPECT_TRUE(Events(scene).empty()) << "a refused purchase logs nothing";
  scene.seconds(2.6);  // past the refusal's message

  scene.prefs().setInt("CoinNumber", 300);
  // Counted again after the coins are set, since that write must not be taken for part of the
  // purchase.
  before = commits.size();
  scene.menu->BuyPlayer();
  ASSERT_EQ(commits.size(), before + 1) << "one commit for the whole purchase";
  const auto& purchase = commits.back();
  // The three keys and nothing else: 300 - 300 coins, the car marked as owned, and the car
  // selected. Split over several commits, an interruption could take the coins without giving the
  // car.
  EXPECT_EQ(purchase.size(), 3u);
  EXPECT_EQ(std::get<int>(purchase.at("CoinNumber")), 0);
  EXPECT_EQ(std::get<int>(purchase.at("car_num_3")), 1);
  EXPECT_EQ(std::get<int>(purchase.at("PlayerSelect")), 3);
  EXPECT_EQ(scene.prefs().getInt("CoinNumber"), 0);
  EXPECT_EQ(scene.tint(3), kWhite);
  EXPECT_EQ(scene.tint(2), kGrey) << "only the bought car is untinted";
  EXPECT_FALSE(scene.buyButton->activeSelf());
  EXPECT_FALSE(scene.selectButton->activeSelf());
  EXPECT_FALSE(scene.price->enabled());
  auto events = Events(scene);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "buyCar");
  EXPECT_EQ(events[0]["params"]["carNumber"], 3);
  scene.seconds(1.0);
  // The stored coins change at once, while the text waits for its periodic refresh.
  EXPECT_EQ(scene.coins->text(), "0");
}

// Nothing is stored, but the player sees why: the price flashes and a message gives the shortfall.
TEST(Garage, BuyingWithoutEnoughCoinsFlashesThePriceAndSaysHowManyAreMissing) {
  MenuScene scene;
  // Car 2 costs 200, so 165 coins leave 35 missing, the number expected in the message.
  scene.prefs().setInt("CoinNumber", 165);
  // Language 3 is French in this table. The message is therefore checked in a language whose text
  // is read from the table here and not written into the test.
  scene.prefs().setInt("Language", 3);
  scene.open();
  scene.frame();
  scene.view(2);
  const Vec4 priceColour = scene.price->color;
  ASSERT_FALSE(scene.coinsMissing->gameObject().activeSelf());
  scene.menu->BuyPlayer();
  ASSERT_TRUE(scene.coinsMissing->gameObject().activeSelf());
  const std::string& french = Language::Instant->Texts.at(MenuScene::kCoinsMissingText).french;
  ASSERT_NE(french.find("{0}"), std::string::npos);
  // The expected text is the table's entry with the number in place of the three characters of the
  // placeholder, wherever the language puts it.
  EXPECT_EQ(scene.coinsMissing->text(),
            french.substr(0, french.find("{0}")) + "35" + french.substr(french.find("{0}") + 3));
  // A set keeps each colour once, so two entries prove that the price has changed colour, without
  // fixing how fast it flashes or in which shade.
  std::set<std::vector<float>> shown;
  for (int i = 0; i < 60; ++i) {
    scene.frame();
    shown.insert({scene.price->color.r, scene.price->color.g, scene.price->color.b});
  }
  EXPECT_GE(shown.size(), 2u) << "the price flashes";
  EXPECT_EQ(scene.price->color, priceColour) << "and comes back to its colour";
  // Together with the 60 frames above this makes 2.6 s, just past the message's 2.5 s.
  scene.seconds(1.6);
  EXPECT_FALSE(scene.coinsMissing->gameObject().activeSelf()) << "the message goes after 2.5 s";
  EXPECT_EQ(scene.prefs().getInt("CoinNumber"), 165);
  EXPECT_EQ(scene.prefs().getInt("car_num_2"), 0);

  scene.menu->BuyPlayer();
  // Moving to another car while the message is up has to end both the message and the flash early,
  // and give the price its own colour back.
  scene.view(1);
  EXPECT_FALSE(scene.coinsMissing->gameObject().activeSelf()) << "the count was for the car that went";
  EXPECT_EQ(scene.price->color, priceColour);
}

// Play with a car the player cannot drive on the pedestal: the carousel shows the car that will be
// played before the mode selection covers it.
TEST(Garage, PlayGlidesBackToTheSelectedCarBeforeTheModeSelectionOpens) {
  MenuScene scene;
  scene.prefs().setInt("car_num_1", 1);
  scene.prefs().setInt("PlayerSelect", 1);
  scene.open();
  scene.frame();
  scene.view(4);
  ASSERT_TRUE(scene.buyButton->activeSelf());
  scene.menu->GoTOModeSelect();
  // Long enough for the carousel to come from car 4, at -40, to car 1, at -10, and for the panel
  // to open. The target is exact by then, while the models are still easing toward it and get a
  // tolerance of one unit.
  scene.seconds(0.4);
  EXPECT_EQ(scene.menu->PlayerSelectNumber, 1);
  EXPECT_EQ(scene.menu->PlayerControllerPos, -10.0f);
  EXPECT_NEAR(scene.models[0]->parent()->position().x, -10.0f, 1.0f) << "most of the way back as the panel opens";
  EXPECT_TRUE(scene.modeSelect->activeSelf());
  // The car that was only viewed has not become the selected one.
  EXPECT_EQ(scene.prefs().getInt("PlayerSelect"), 1);
}

TEST(Garage, AnOwnedCarThatIsNotSelectedShowsOnlyTheSelectButton) {
  MenuScene scene;
  scene.prefs().setInt("car_num_2", 1);
  scene.open();
  scene.frame();
  scene.view(2);
  EXPECT_TRUE(scene.selectButton->activeSelf());
  EXPECT_FALSE(scene.buyButton->activeSelf());
  EXPECT_FALSE(scene.price->enabled());
  scene.menu->SelectPlayer();
  EXPECT_EQ(scene.prefs().getInt("PlayerSelect"), 2);
  EXPECT_FALSE(scene.selectButton->activeSelf());
  // Selecting car 2 leaves car 0 in the garage without a stored mark of ownership, so it has to be
  // offered for selection and not for sale.
  scene.view(0);
  EXPECT_TRUE(scene.selectButton->activeSelf()) << "car 0 is owned from the start";
}

TEST(Garage, AGarageWithoutCarsShowsNoneAndKeepsRunning) {
  MenuScene scene;
  scene.open();
  MainMenu& menu = *scene.menu;
  // The limit and the lists are emptied together because they describe the same cars. It happens
  // after opening, so the menu meets the empty garage while it is running.
  menu.CharacterLimit = 0;
  menu.Players.clear();
  menu.PlayersNames.clear();
  menu.PlayersPrices.clear();
  menu.PlayersCarSetting.clear();
  // A full swipe takes the menu through its drag, glide and snap with no car to stop at. The
  // position must stay a finite number and the viewed car at 0.
  scene.frame([] { Input::fingerDown(1, {500, 100}); });
  scene.frame([] { Input::fingerMove(1, {400, 100}); });
  scene.frame([] { Input::fingerUp(1, {400, 100}); });
  scene.frames(3);
  EXPECT_EQ(menu.PlayerSelectNumber, 0);
  EXPECT_TRUE(std::isfinite(menu.PlayerControllerPos));
  EXPECT_EQ(scene.name->text(), "");
  // With no car in view there is nothing to buy, so the call must return without reading a price
  // or marking car 0 as bought.
  menu.BuyPlayer();
  EXPECT_EQ(scene.prefs().getInt("car_num_0"), 0);
}

}  // namespace
