// Press, drag and release routing, one finger at a time or several at once, and buttons.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

using namespace engine;

namespace {

struct Recorder : Behaviour, PointerHandler {
  std::vector<std::string> log;
  void OnPointerDown(const PointerEvent& e) override { record("down", e); }
  void OnDrag(const PointerEvent& e) override { record("drag", e); }
  void OnPointerUp(const PointerEvent& e) override { record("up", e); }
  void record(const char* what, const PointerEvent& e) {
    EXPECT_EQ(e.pressEventCamera, nullptr);
    log.push_back(std::string(what) + std::to_string(e.pointerId) + "@" + std::to_string(int(e.position.x)));
  }
};

// Two sticks: the move stick on the left half of the screen, the fire stick on the right.
struct Sticks : uitest::UiFixture {
  Sticks() {
    for (auto [name, x] : {std::pair{"Move", 200.0f}, std::pair{"Fire", 600.0f}}) {
      GameObject& stick = element(name, {300, 300});
      stick.getComponent<RectTransform>()->anchoredPosition = {x - 400.0f, 0};
      stick.addComponent<Image>();
      GameObject& knob = element(std::string(name) + "Knob", {60, 60}, &stick);
      knob.addComponent<Image>();  // a child without a handler passes the press to its parent
      (x < 400 ? move : fire) = &stick.addComponent<Recorder>();
    }
  }
  Recorder* move = nullptr;
  Recorder* fire = nullptr;
};

}  // namespace

TEST(Pointer, TwoFingersHoldTwoSticksAtOnce) {
  Sticks s;
  s.ui->feedPointer(1, {200, 300}, PointerPhase::Down);  // on the move stick's knob
  s.ui->feedPointer(2, {650, 300}, PointerPhase::Down);
  s.ui->feedPointer(1, {700, 300}, PointerPhase::Move);  // drags over the fire stick: still the move stick's
  s.ui->feedPointer(2, {620, 280}, PointerPhase::Move);
  s.ui->feedPointer(2, {620, 280}, PointerPhase::Up);
  s.ui->feedPointer(1, {50, 10}, PointerPhase::Move);
  s.ui->feedPointer(1, {790, 590}, PointerPhase::Up);    // released far outside: still delivered
  s.ui->feedPointer(1, {790, 590}, PointerPhase::Move);  // no press held: goes nowhere
  EXPECT_EQ(s.move->log, (std::vector<std::string>{"down1@200", "drag1@700", "drag1@50", "up1@790"}));
  EXPECT_EQ(s.fire->log, (std::vector<std::string>{"down2@650", "drag2@620", "up2@620"}));
}

TEST(Pointer, PressGoesToTheTopmostTargetAndSkipsSwitchedOffOnes) {
  Sticks s;
  GameObject& cover = s.element("Cover", {800, 600});
  Image& coverImage = cover.addComponent<Image>();
  Recorder& top = cover.addComponent<Recorder>();
  s.ui->feedPointer(1, {200, 300}, PointerPhase::Down);
  s.ui->feedPointer(1, {200, 300}, PointerPhase::Up);
  coverImage.raycastTarget = false;
  s.ui->feedPointer(1, {200, 300}, PointerPhase::Down);
  s.ui->feedPointer(1, {200, 300}, PointerPhase::Up);
  cover.setActive(false);
  s.ui->feedPointer(1, {10, 10}, PointerPhase::Down);  // nothing there
  EXPECT_EQ(top.log.size(), 2u);
  EXPECT_EQ(s.move->log.size(), 2u);
}

TEST(Pointer, DestroyedTargetDropsItsPressQuietly) {
  Sticks s;
  s.ui->feedPointer(3, {600, 300}, PointerPhase::Down);
  s.engine.world().destroy(s.fire->gameObject());
  s.engine.run(1);
  s.ui->feedPointer(3, {610, 300}, PointerPhase::Move);
  s.ui->feedPointer(3, {610, 300}, PointerPhase::Up);
  EXPECT_EQ(s.move->log.size(), 0u);
}

TEST(Pointer, ButtonClicksOnReleaseOverItAndTintsWhileHeld) {
  uitest::UiFixture f;
  GameObject& object = f.element("Play", {200, 80});
  Image& image = object.addComponent<Image>();
  image.color = {1, 1, 1, 1};
  Button& button = object.addComponent<Button>();
  int clicks = 0;
  button.onClick([&] { ++clicks; });
  f.ui->feedPointer(0, {400, 300}, PointerPhase::Down);
  EXPECT_TRUE(button.pressed());
  EXPECT_EQ(image.color, button.pressedTint);
  f.ui->feedPointer(0, {410, 310}, PointerPhase::Up);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image.color, Vec4(1, 1, 1, 1));
  f.ui->feedPointer(0, {400, 300}, PointerPhase::Down);
  f.ui->feedPointer(0, {10, 10}, PointerPhase::Up);  // slid off: no click
  EXPECT_EQ(clicks, 1);
  button.setInteractable(false);
  f.ui->feedPointer(0, {400, 300}, PointerPhase::Down);
  f.ui->feedPointer(0, {400, 300}, PointerPhase::Up);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image.color, button.disabledTint);
}

// A replay's control bar over the game it came from: only its canvas is drawn and takes presses,
// until every canvas is shown again.
TEST(Pointer, OneCanvasShownAloneTakesThePressesAndIsTheOnlyOneDrawn) {
  Sticks s;
  GameObject& barObject = s.engine.world().create("Bar");
  barObject.addComponent<RectTransform>();
  auto& bar = barObject.addComponent<Canvas>();
  bar.referenceResolution = {800.0f, 600.0f};
  bar.sortOrder = -1;  // under the game's canvas: alone, it is still the one pressed
  GameObject& button = s.element("Button", {100, 100}, &barObject);
  button.addComponent<Image>();
  Recorder& pressed = button.addComponent<Recorder>();
  const size_t everything = s.ui->buildQuads().size();
  s.ui->showOnly(&bar);
  EXPECT_EQ(s.ui->canvases(), std::vector<Canvas*>{&bar});
  EXPECT_EQ(s.ui->buildQuads().size(), 1u);
  s.ui->feedPointer(1, {200, 300}, PointerPhase::Down);  // the move stick, hidden under the bar
  s.ui->feedPointer(1, {200, 300}, PointerPhase::Up);
  s.ui->feedPointer(2, {400, 300}, PointerPhase::Down);
  s.ui->feedPointer(2, {400, 300}, PointerPhase::Up);
  EXPECT_TRUE(s.move->log.empty());
  EXPECT_EQ(pressed.log.size(), 2u);
  s.ui->showOnly(nullptr);
  EXPECT_EQ(s.ui->buildQuads().size(), everything);
  s.ui->feedPointer(1, {200, 300}, PointerPhase::Down);
  EXPECT_EQ(s.move->log.size(), 1u);
}
