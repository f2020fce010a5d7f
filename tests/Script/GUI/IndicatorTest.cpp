/*
 * Checks where an off-screen enemy's arrow is drawn, which way it turns and when it is hidden. The
 * tests build an IndicatorScene, whose enemyAt turns a wanted screen position into a world
 * position and runs one frame; the arrow's image and rectangle then hold the result. The screen
 * size is shared between tests, so the scene sets it first and restores it at the end. Changing
 * the indicator's fields directly has no visible effect until another frame is run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Script/GUI/Indicator.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ScriptWorld.h"

using engine::Screen;
using engine::Vec2;
using engine::Vec3;

namespace {

// An orthographic main camera whose view is one world unit per pixel, an overlay with the arrow,
// and an indicator marking an enemy placed wherever the test wants it on screen.
struct IndicatorScene {
  // The border factor gives a box from (1 - c) to c of each screen side: 0.95 on 1000 by 500
  // pixels is x 50 to 950 and y 25 to 475.
  explicit IndicatorScene(float clampBorderSize = 0.95f) {
    setScreen(1000, 500);
    engine::World& w = world.world();
    engine::World::BuildScope scope(w);
    engine::GameObject& cameraObject = w.create("camera");
    cameraObject.setTag("MainCamera");
    camera = &cameraObject.addComponent<engine::Camera>();
    camera->setOrthographic(true);
    camera->setOrthographicSize(250.0f);
    engine::GameObject& canvas = w.create("overlay");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    engine::GameObject& arrow = w.create("arrow");
    arrow.transform().setParent(&canvas.transform());
    arrowRect = &arrow.addComponent<engine::RectTransform>();
    arrowImage = &arrow.addComponent<engine::Image>();
    // Starting disabled means that a shown arrow can only come from the indicator having switched
    // it on.
    arrowImage->setEnabled(false);
    enemy = &w.create("enemy").transform();
    indicator = &w.create("indicator").addComponent<Indicator>();
    indicator->IndicatorTransform = arrowRect;
    indicator->IndicatorImage = arrowImage;
    indicator->clampBorderSize = clampBorderSize;
    indicator->target = enemy;
    indicator->active = true;
  }
  // The size is static and would otherwise leak into the next test.
  ~IndicatorScene() { Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

  void setScreen(int width, int height) {
    Screen::setSize(width, height);
    // The constructor sets the screen before it creates the camera, hence the null check. Half the
    // height as orthographic size keeps one world unit per pixel after a resize.
    if (camera) camera->setOrthographicSize(static_cast<float>(height) / 2.0f);
  }
  // Puts the enemy where the camera sees it at screen (x, y) and depth z, then runs a frame.
  void enemyAt(Vec3 screen) {
    Vec2 half{static_cast<float>(Screen::width()) / 2.0f, static_cast<float>(Screen::height()) / 2.0f};
    // The camera looks at the world origin, which is the middle of the screen. On 1000 by 500,
    // screen (1200, 250) becomes world (700, 0).
    enemy->setPosition({screen.x - half.x, screen.y - half.y, screen.z});
    world.run(1);
  }
  bool shown() const { return arrowImage->enabled(); }
  // A piece of the screen the arrow keeps clear of, covering the pixels from `low` to `high`.
  engine::RectTransform& piece(Vec2 low, Vec2 high) {
    engine::GameObject& o = world.world().create("piece");
    o.transform().setParent(&arrowRect->gameObject().transform().parent()->gameObject().transform());
    auto& rect = o.addComponent<engine::RectTransform>();
    // With both anchors and the pivot in the lower-left corner, the position is that corner and
    // sizeDelta is the full size, so `low` and `high` map straight to the rectangle.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.sizeDelta = high - low;
    rect.setPosition(low);
    indicator->keepClearOf.push_back(&rect);
    return rect;
  }

  test::ScriptWorld world;
  engine::Camera* camera = nullptr;
  engine::RectTransform* arrowRect = nullptr;
  engine::Image* arrowImage = nullptr;
  engine::Transform* enemy = nullptr;
  Indicator* indicator = nullptr;
};

// The arrow points up at rotation 0 while atan2 measures from the right, hence the 90 degrees
// taken off: right gives -90, up 0 and left 90.
float Degrees(float y, float x) { return std::atan2(y, x) * engine::kRad2Deg - 90.0f; }

// Each axis is clamped on its own. The enemy behind the camera at (300, 200) is mirrored to (-300,
// -200) and lands in the corner (50, 25), whereas the line from the centre would leave the box at
// (100, 25). The angle still follows the unclamped point. The bound itself counts as outside, and
// half a pixel further in counts as inside.
TEST(Indicator, PlacesTheArrowOnTheBorderBoxAndTurnsItTowardTheEnemy) {
  struct Case {
    const char* name;
    Vec3 enemy;
    bool shown;
    Vec2 arrow;
    float degrees;
  };
  const Case cases[] = {
      {"inside the box", {500, 250, 10}, false, {}, 0},
      {"off the right edge", {1200, 250, 10}, true, {950, 250}, -90},
      {"far above, deep", {500, 600, 2000}, true, {500, 475}, 0},
      {"exactly on the right bound", {950, 250, 10}, true, {950, 250}, -90},
      {"behind the camera, flipped", {300, 200, -5}, true, {50, 25}, Degrees(-200 - 250, -300 - 500)},
      {"just inside the lower-left corner", {50.5f, 25.5f, 1}, false, {}, 0},
  };
  IndicatorScene scene;
  for (const Case& c : cases) {
    scene.enemyAt(c.enemy);
    ASSERT_EQ(scene.shown(), c.shown) << c.name;
    if (!c.shown) continue;
    EXPECT_NEAR(scene.arrowRect->position().x, c.arrow.x, 1e-2f) << c.name;
    EXPECT_NEAR(scene.arrowRect->position().y, c.arrow.y, 1e-2f) << c.name;
    EXPECT_NEAR(scene.arrowRect->rotation, c.degrees, 1e-3f) << c.name;
  }
}

TEST(Indicator, HidesInTheSameFrameWhenUnmarkedOrTheEnemyIsGone) {
  IndicatorScene scene;
  scene.enemyAt({1200, 250, 10});
  ASSERT_TRUE(scene.shown());
  scene.indicator->active = false;
  scene.world.run(1);
  EXPECT_FALSE(scene.shown());

  // The arrow has to be back before the target is destroyed, or the last check would pass on an
  // arrow that was already hidden.
  scene.indicator->active = true;
  scene.world.run(1);
  ASSERT_TRUE(scene.shown());
  scene.world.world().destroy(scene.enemy->gameObject());
  scene.world.run(1);
  EXPECT_FALSE(scene.shown()) << "a destroyed target counts as none";
}

// At 0.5 the box shrinks to the single point (500, 250), and at 0.3 its bounds cross, 700 to 300,
// so not even an enemy at the centre lies strictly inside.
TEST(Indicator, ABorderOfHalfTheScreenOrLessShowsTheArrowForAnyMarkedEnemy) {
  for (float c : {0.5f, 0.3f, 0.05f}) {
    IndicatorScene scene(c);
    scene.enemyAt({500, 250, 10});
    EXPECT_TRUE(scene.shown()) << "c = " << c;
  }
}

TEST(Indicator, AResizedWindowMovesTheWholeBoxAndTheCentre) {
  IndicatorScene scene;
  scene.enemyAt({500, 250, 10});
  scene.setScreen(2000, 1000);   // box now (100, 50) to (1900, 950), centre (1000, 500)
  scene.enemyAt({75, 500, 10});  // inside the old lower bound of 50, outside the new one
  ASSERT_TRUE(scene.shown());
  EXPECT_NEAR(scene.arrowRect->position().x, 100.0f, 1e-2f);
  EXPECT_NEAR(scene.arrowRect->position().y, 500.0f, 1e-2f);
  // Measured from the old centre (500, 250), the angle would be about 59.5 degrees instead.
  EXPECT_NEAR(scene.arrowRect->rotation, 90.0f, 1e-3f) << "straight left of the new centre";
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

TEST(Indicator, SlidesTowardTheCentreOffAPieceOfTheScreenOnItsPlace) {
  IndicatorScene scene;
  engine::RectTransform& panel = scene.piece({900, 200}, {1000, 300});
  ASSERT_EQ(panel.worldRect().min, Vec2(900, 200));
  ASSERT_EQ(panel.worldRect().size, Vec2(100, 100));
  scene.enemyAt({1200, 250, 10});  // its place on the border, (950, 250), lies on the panel
  ASSERT_TRUE(scene.shown());
  const engine::Rect arrow = scene.arrowRect->worldRect();
  EXPECT_FALSE(Overlap(arrow, panel.worldRect()));
  EXPECT_NEAR(scene.arrowRect->position().y, 250.0f, 1e-2f) << "on the line from the centre";
  // The arrow's right edge may stop at most one arrow width short of the panel's left edge at 900.
  EXPECT_GT(arrow.max().x, 900.0f - arrow.size.x) << "no farther in than it takes";
  EXPECT_NEAR(scene.arrowRect->rotation, -90.0f, 1e-3f) << "still pointing at the enemy";

  panel.gameObject().setActive(false);
  scene.enemyAt({1200, 250, 10});
  EXPECT_NEAR(scene.arrowRect->position().x, 950.0f, 1e-2f) << "a piece that is off takes no room";
}

TEST(Indicator, StaysOnTheBorderWhenAPieceCoversTheCentreToo) {
  IndicatorScene scene;
  // The piece holds both the centre (500, 250) and the border place (950, 250), so no point on the
  // line between them is free and the arrow keeps its border place.
  scene.piece({400, 200}, {1000, 300});
  scene.enemyAt({1200, 250, 10});
  EXPECT_NEAR(scene.arrowRect->position().x, 950.0f, 1e-2f);
  EXPECT_NEAR(scene.arrowRect->position().y, 250.0f, 1e-2f);
}

}  // namespace
