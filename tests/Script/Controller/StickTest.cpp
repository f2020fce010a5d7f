// The touch sticks, pressed and dragged through the interface's pointer routing: the mapping onto
// a background whose pivot is its lower-right corner, the knob, the direction image and AutoShoot.
#include <gtest/gtest.h>

#include <cmath>

#include "Script/Controller/MyJoystick.h"
#include "Script/Controller/MyJoystickSide.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/ScriptWorld.h"

using engine::GameObject;
using engine::PointerPhase;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kW = 300.0f, kH = 200.0f;  // the background in canvas units
constexpr float kScale = 2.0f;             // screen pixels per canvas unit

// A 1280 x 720 screen over a 640 x 360 canvas, with one stick whose background's lower-right
// corner sits 100 units right of and 50 units below the centre of the screen.
struct StickScene {
  // The interface is the one the world member has made current, so that member must be built
  // first, as its place ahead of the pointers ensures. The canvas is half the screen in each
  // direction, which gives the scale of 2.
  StickScene() {
    ui = engine::UiSystem::current();
    ui->setScreenSize({1280, 720});
    GameObject& canvas = w.world().create("Canvas");
    canvas.addComponent<RectTransform>();
    canvas.addComponent<engine::Canvas>().referenceResolution = {640, 360};
    background = &Element("Stick", {kW, kH}, canvas);
    auto& rect = *background->getComponent<RectTransform>();
    rect.pivot = {1, 0};
    rect.anchoredPosition = {100, -50};
    background->addComponent<engine::Image>();
    knob = &Element("Knob", {60, 60}, *background);
    knob->addComponent<engine::Image>();
    direction = &Element("Direction", {80, 80}, *background);
    // The direction image lies over the knob and the background. It takes no part in hit testing,
    // so a press in the middle gets through to the stick.
    direction->addComponent<engine::Image>().raycastTarget = false;
  }
  static GameObject& Element(const char* name, Vec2 size, GameObject& parent) {
    GameObject& o = parent.world().create(name, &parent.transform());
    o.addComponent<RectTransform>().sizeDelta = size;
    return o;
  }
  // Fills in the stick's images and mode before the first frame runs, so that its first update
  // already finds them.
  MyJoystick& joystick(bool autoShoot = false) {
    auto& j = background->addComponent<MyJoystick>();
    j.joystickImg = knob->getComponent<engine::Image>();
    j.JoyRotate = direction->getComponent<engine::Image>();
    j.AutoShoot = autoShoot;
    w.run(1);
    return j;
  }
  /// The screen pixel of a point given in the background's local units (from its pivot).
  static Vec2 Screen(Vec2 local) { return Vec2(640 + 100 * kScale, 360 - 50 * kScale) + local * kScale; }
  // The pivot is the lower-right corner, so the centre has a negative x: local (-150, 100), which
  // is screen (840, 260) + (-300, 200) = (540, 460).
  static Vec2 Centre() { return Screen({-kW / 2, kH / 2}); }
  // Press, drag and release share pointer id 1, which is what makes them one gesture. A drag or
  // release outside the background still reaches the stick that took the press.
  void down(Vec2 at) { ui->feedPointer(1, at, PointerPhase::Down); }
  void drag(Vec2 at) { ui->feedPointer(1, at, PointerPhase::Move); }
  void up(Vec2 at) { ui->feedPointer(1, at, PointerPhase::Up); }
  Vec2 knobAt() const { return knob->getComponent<RectTransform>()->anchoredPosition; }
  float directionAngle() const { return direction->getComponent<RectTransform>()->rotation; }

  test::ScriptWorld w;
  engine::UiSystem* ui = nullptr;
  GameObject* background = nullptr;
  GameObject* knob = nullptr;
  GameObject* direction = nullptr;
};

// The stick's plane is x and z, so y has to be exactly 0 while the other two allow for rounding.
void ExpectVec(Vec3 actual, Vec3 expected, const char* where) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << where;
  EXPECT_EQ(actual.y, 0.0f) << where;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << where;
}

TEST(MyJoystick, MapsTheFingerOntoTheBackgroundAndMovesTheKnobAThirdOfTheWay) {
  const float d = 1.0f / std::sqrt(2.0f);
  struct Case {
    const char* where;
    Vec2 screen;
    Vec3 input;
  };
  // The offset from the centre is divided by half the size on each axis, and a result longer than
  // 1 is cut to length 1. Half way up on the right is (75, 25) from the centre, so 75 / 150 = 0.5
  // and 25 / 100 = 0.25. Far outside gives (6, -8), of length 10, and so (0.6, -0.8).
  const Vec2 c = StickScene::Centre();
  for (const Case& k :
       {Case{"centre", c, {0, 0, 0}}, Case{"middle of the top edge", StickScene::Screen({-kW / 2, kH}), {0, 0, 1}},
        Case{"middle of the left edge", StickScene::Screen({-kW, kH / 2}), {-1, 0, 0}},
        Case{"top-right corner", StickScene::Screen({0, kH}), {d, 0, d}},
        Case{"half way up on the right", StickScene::Screen({-kW / 4, kH / 2 + kH / 8}), {0.5f, 0, 0.25f}},
        Case{"far outside", c + Vec2(3 * kW, -4 * kH) * kScale, {0.6f, 0, -0.8f}}}) {
    StickScene s;
    MyJoystick& j = s.joystick();
    s.down(c);
    EXPECT_EQ(j.Move, 1);
    s.drag(k.screen);
    ExpectVec(j.inputVector, k.input, k.where);
    EXPECT_LE(engine::Length(j.inputVector), 1.0f + 1e-6f) << k.where;
    // The knob follows the limited input, not the finger, so it goes at most a third of the
    // background's size: an input of (0.5, 0.25) puts it at (50, 16.7).
    EXPECT_NEAR(s.knobAt().x, k.input.x * kW / 3, 1e-3f) << k.where;
    EXPECT_NEAR(s.knobAt().y, k.input.z * kH / 3, 1e-3f) << k.where;
    EXPECT_FLOAT_EQ(j.Horizontal(), j.inputVector.x);
    EXPECT_FLOAT_EQ(j.Vertical(), j.inputVector.z);
  }
}

TEST(MyJoystick, ReleaseAnywhereRestsTheStickWhileTheDirectionImageKeepsTurningToTheLastDrag) {
  StickScene s;
  MyJoystick& j = s.joystick();
  j.SmoothFolow = 60.0f;  // one frame reaches the goal
  s.down(StickScene::Centre());
  s.drag(StickScene::Screen({-kW, kH / 2}));  // left
  s.up({5, 5});                               // far away from the stick
  EXPECT_EQ(j.inputVector, Vec3(0.0f));
  EXPECT_EQ(j.Move, 0);
  EXPECT_EQ(s.knobAt(), Vec2(0.0f));
  // The frame runs after the release, when the input is already zero. The image can reach 90
  // degrees only from a direction remembered from the drag.
  s.w.run(1);
  EXPECT_NEAR(s.directionAngle(), 90.0f, 1e-3f) << "a drag to the left points the image left";
  EXPECT_NEAR(s.knob->getComponent<RectTransform>()->rotation, 90.0f, 1e-3f);
}

TEST(MyJoystick, DirectionImageTurnsBySmoothFolowTimesTheFrameTimeOfTheRemainingAngle) {
  StickScene s;
  EXPECT_EQ(s.joystick().SmoothFolow, 1.0f);
  s.down(StickScene::Centre());
  s.drag(StickScene::Screen({0, kH / 2}));  // right: the goal is -90
  s.w.run(1);
  const float t = test::ScriptWorld::kFrame;
  EXPECT_NEAR(s.directionAngle(), -90.0f * t, 1e-3f);
  // The knob's turn starts from the angle the image has just reached and covers the same share of
  // what remains. With t = 1/60 the image is at -1.5 degrees and the knob at -1.5 - 88.5 / 60 =
  // -2.975, so the order of the two turns matters.
  EXPECT_NEAR(s.knob->getComponent<RectTransform>()->rotation, -90.0f * t + (-90.0f + 90.0f * t) * t, 1e-3f);
}

TEST(MyJoystick, AutoShootStickIsAPlainButton) {
  StickScene s;
  MyJoystick& j = s.joystick(true);
  // Values that the stick would not produce by itself, so that any write to the knob or the image
  // during the gesture shows.
  s.knob->getComponent<RectTransform>()->anchoredPosition = {7, 3};
  s.direction->getComponent<RectTransform>()->rotation = 30.0f;
  s.down(StickScene::Screen({-10, 10}));
  EXPECT_EQ(j.Move, 1);
  s.drag(StickScene::Screen({-kW, kH}));
  s.w.run(10);
  EXPECT_EQ(j.inputVector, Vec3(0.0f));
  EXPECT_EQ(s.knobAt(), Vec2(7, 3));
  s.up(StickScene::Centre());
  EXPECT_EQ(j.Move, 0);
  EXPECT_EQ(s.knobAt(), Vec2(7, 3)) << "the release leaves the knob too";
  s.w.run(10);
  EXPECT_EQ(s.directionAngle(), 30.0f) << "its direction image never turns";
}

TEST(MyJoystick, ABackgroundWithoutSizeFailsTheMappingButThePressStillCounts) {
  StickScene s;
  // Without a size there is nothing to divide the finger's offset by. The mapping has to give up
  // and leave the input at zero instead of storing an infinite or undefined value.
  s.background->getComponent<RectTransform>()->sizeDelta = {0, 0};
  MyJoystick& j = s.joystick();
  // A full turn in one frame, so a wrong direction taken from the failed mapping would show at
  // once in the angle below.
  j.SmoothFolow = 60.0f;
  s.down(StickScene::Screen({0, 0}));  // on the knob, which hands the press to the stick
  s.drag(StickScene::Screen({-40, 30}));
  EXPECT_EQ(j.Move, 1);
  EXPECT_EQ(j.inputVector, Vec3(0.0f));
  EXPECT_EQ(s.knobAt(), Vec2(0.0f));
  s.w.run(1);
  EXPECT_EQ(s.directionAngle(), 0.0f) << "the last direction is still the initial one, straight up";
}

TEST(MyJoystickSide, MapsLikeTheStickButMovesItsKnobOnlySideways) {
  StickScene s;
  // Its knob is the first child of the background.
  auto& side = s.background->addComponent<MyJoystickSide>();
  s.w.run(1);
  // The press alone is mapped, with no drag after it. A finger on the top edge gives full vertical
  // input while the knob stays in the middle.
  s.down(StickScene::Screen({-kW / 2, kH}));
  EXPECT_TRUE(side.inShoot);
  ExpectVec(side.inputVector, {0, 0, 1}, "top");
  EXPECT_EQ(s.knobAt(), Vec2(0.0f));
  s.drag(StickScene::Screen({-kW / 4, kH / 2 + kH / 8}));
  ExpectVec(side.inputVector, {0.5f, 0, 0.25f}, "up right");
  EXPECT_NEAR(s.knobAt().x, 0.5f * kW / 3, 1e-3f);
  EXPECT_EQ(s.knobAt().y, 0.0f);
  // The vertical part is still reported to callers even though the knob does not show it.
  EXPECT_FLOAT_EQ(side.Vertical(), 0.25f);
  s.up({0, 0});
  EXPECT_FALSE(side.inShoot);
  EXPECT_EQ(side.inputVector, Vec3(0.0f));
  EXPECT_EQ(s.knobAt(), Vec2(0.0f));
}

}  // namespace
