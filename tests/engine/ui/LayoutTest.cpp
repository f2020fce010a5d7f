// Rect transforms, the canvas scale, image geometry and animators.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/Sprites.h"

using namespace engine;

// A screen point becomes an offset from the pivot, so points left of this one get a negative x:
// (400, 100) less the pivot at (500, 50) is (-100, 50). Points outside the rect convert as well.
TEST(Layout, ScreenPointToLocalPointFromALowerRightPivot) {
  uitest::UiFixture f;
  RectTransform& rt = *f.element("Stick", {200, 100}).getComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {1, 0};
  rt.anchoredPosition = {500, 50};  // the rect spans x 300..500, y 50..150
  struct Case {
    Vec2 screen;
    Vec2 local;
  };
  for (const Case& c : {Case{{400, 100}, {-100, 50}}, Case{{500, 50}, {0, 0}}, Case{{300, 150}, {-200, 100}},
                        Case{{900, -40}, {400, -90}}}) {
    Vec2 local;
    ASSERT_TRUE(rt.screenPointToLocalPoint(c.screen, nullptr, local));
    EXPECT_NEAR(local.x, c.local.x, 1e-3f);
    EXPECT_NEAR(local.y, c.local.y, 1e-3f);
  }
  Vec2 untouched{7, 7};
  // A zero x scale flattens the rect, so no single local x answers to a screen x. The call has to
  // report that and leave the output alone.
  rt.scale = {0, 1};
  EXPECT_FALSE(rt.screenPointToLocalPoint({400, 100}, nullptr, untouched));
  rt.scale = {1, 1};
  EXPECT_FALSE(rt.screenPointToLocalPoint({NAN, 100}, nullptr, untouched));
  EXPECT_EQ(untouched, Vec2(7, 7));
}

TEST(Layout, CanvasScalesTheReferenceLayoutToTheWindow) {
  uitest::UiFixture f;
  f.ui->setScreenSize({1600, 1200});  // twice the reference both ways
  RectTransform& rt = *f.element("Panel", {100, 50}).getComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {1, 1};
  // Anchor and pivot share the upper right corner, so the panel hangs from (1600, 1200). At factor
  // 2 it covers 200 x 100 pixels, which puts its lower left corner at (1400, 1100).
  rt.pivot = {1, 1};
  EXPECT_FLOAT_EQ(f.canvas->scaleFactor(), 2.0f);
  const Rect r = rt.worldRect();
  EXPECT_NEAR(r.min.x, 1400, 1e-3f);
  EXPECT_NEAR(r.min.y, 1100, 1e-3f);
  EXPECT_NEAR(r.size.x, 200, 1e-3f);
  // Stretched anchors follow the parent; a moved pivot lands where it is put.
  rt.anchorMin = {0, 0};
  // With the anchors apart, a zero sizeDelta leaves the panel exactly as wide as the canvas: 800
  // units x 2 = 1600 pixels.
  rt.sizeDelta = {0, 0};
  EXPECT_NEAR(rt.worldRect().size.x, 1600, 1e-3f);
  rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
  rt.setPosition({123, 456});
  EXPECT_NEAR(rt.position().x, 123, 1e-3f);
  EXPECT_NEAR(rt.position().y, 456, 1e-3f);
}

// Y grows upward here, so a negative angle turns clockwise, from up to right.
TEST(Layout, UpwardArrowTurnedMinus90DegreesPointsRight) {
  uitest::UiFixture f;
  GameObject& arrow = f.element("Arrow", {128, 128});
  arrow.addComponent<Image>().sprite = Sprites::arrow();
  auto inkCentre = [&] {
    const Bitmap shot = uitest::Paint(f.ui->buildQuads(), 800, 600);
    // The tip is the narrow end: compare the ink in the outer quarter on each side of the centre.
    int right = 0, left = 0, up = 0, down = 0;
    // The arrow is centred on (400, 300) and covers x 336..463 and y 236..363. A quarter is 32
    // pixels, hence the limits 368 and 432, 268 and 332.
    for (int y = 236; y < 364; ++y) {
      for (int x = 336; x < 464; ++x) {
        if (shot.alphaAt(x, y) < 128) continue;
        // Each comparison adds 0 or 1. Ink counts within 3 pixels of a centre line, so a wide part
        // of the arrow lying off that line is not taken for an end reaching the side.
        right += x >= 432 && std::abs(y - 300) < 4;
        left += x < 368 && std::abs(y - 300) < 4;
        up += y >= 332 && std::abs(x - 400) < 4;
        down += y < 268 && std::abs(x - 400) < 4;
      }
    }
    return std::array<int, 4>{right, left, up, down};
  };
  const auto upright = inkCentre();
  EXPECT_GT(upright[2], 0);  // the head reaches the top
  EXPECT_EQ(upright[0], 0);
  arrow.getComponent<RectTransform>()->rotation = -90.0f;
  const auto turned = inkCentre();
  EXPECT_GT(turned[0], 0);  // now the head reaches the right edge
  EXPECT_EQ(turned[2], 0);
  EXPECT_EQ(turned[3], 0);
}

// The clamped fraction scales both the quad's width and its right-hand u, so the picture is cut
// and not squeezed: 0.25 of 400 gives 100 units and u = 0.25, while 3 counts as 1. At zero or
// below no quad is built.
TEST(Layout, FilledImageShowsTheClampedFractionOfItsWidth) {
  uitest::UiFixture f;
  Image& bar = f.element("Health", {400, 20}).addComponent<Image>();
  bar.type = Image::Type::Filled;
  struct Case {
    float fill;
    size_t quads;
    float width;
  };
  for (const Case& c :
       {Case{-0.5f, 0, 0}, Case{0.0f, 0, 0}, Case{0.25f, 1, 100}, Case{1.0f, 1, 400}, Case{3.0f, 1, 400}}) {
    bar.fillAmount = c.fill;
    const auto& quads = f.ui->buildQuads();
    ASSERT_EQ(quads.size(), c.quads) << c.fill;
    if (c.quads == 0) continue;
    EXPECT_NEAR(quads[0].corners[1].x - quads[0].corners[0].x, c.width, 1e-3f);
    EXPECT_NEAR(quads[0].uv[1].x, std::min(c.fill, 1.0f), 1e-6f);
  }
}

// Whole tiles come first and the last takes what remains: 200 = 128 + 72, so the second quad is 72
// wide and its u ends at 72 / 128 = 0.5625. An exact multiple such as 384 must not add an empty
// fourth tile.
TEST(Layout, TiledStarRepeatsAlongTheWidth) {
  uitest::UiFixture f;
  Image& strip = f.element("Stars", {0, 128}).addComponent<Image>();
  strip.sprite = Sprites::star();
  strip.type = Image::Type::Tiled;
  // The cases below are worked out for a sprite 128 wide; with another width their numbers mean
  // nothing, so the test stops here.
  ASSERT_EQ(strip.sprite->width, 128);
  struct Case {
    float width;
    size_t tiles;
    float lastWidth;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{128, 1, 128}, Case{384, 3, 128}, Case{200, 2, 72}}) {
    strip.gameObject().getComponent<RectTransform>()->sizeDelta = {c.width, 128};
    const auto& quads = f.ui->buildQuads();
    ASSERT_EQ(quads.size(), c.tiles) << c.width;
    if (c.tiles == 0) continue;
    const UiQuad& last = quads.back();
    EXPECT_NEAR(last.corners[1].x - last.corners[0].x, c.lastWidth, 1e-3f);
    EXPECT_NEAR(last.uv[1].x, c.lastWidth / 128.0f, 1e-6f);  // cropped, not squeezed
  }
}

TEST(Layout, OutlineDrawsFourShiftedCopiesBehindAndCanBeSwitchedOff) {
  uitest::UiFixture f;
  GameObject& button = f.element("Lang", {100, 40});
  button.addComponent<Image>().color = {1, 0, 0, 1};
  Outline& outline = button.addComponent<Outline>();
  outline.effectColor = {0, 1, 0, 1};
  outline.effectDistance = {3, 2};
  const auto& quads = f.ui->buildQuads();
  // Later quads cover earlier ones, so the four copies must come first and the image's own quad
  // last, at index 4.
  ASSERT_EQ(quads.size(), 5u);
  EXPECT_EQ(quads[0].color, Vec4(0, 1, 0, 1));
  EXPECT_EQ(quads[4].color, Vec4(1, 0, 0, 1));
  EXPECT_NEAR(quads[0].corners[0].x - quads[4].corners[0].x, 3, 1e-3f);
  outline.setEnabled(false);
  EXPECT_EQ(f.ui->buildQuads().size(), 1u);
}

TEST(Layout, AnimatorReachesTheClipsEndStateAfterItsLength) {
  uitest::UiFixture f;
  GameObject& panel = f.element("Menu", {300, 200});
  panel.addComponent<Image>();
  Animator& animator = panel.addComponent<Animator>();
  AnimationClip open;
  open.length = 0.4f;
  open.position = Tween<Vec2>{{0, -600}, {0, 0}};
  open.scale = Tween<Vec2>{{0.5f, 0.5f}, {1, 1}};
  open.alpha = Tween<float>{0, 1};
  animator.addState("Open", open);
  animator.play("Missing");  // warns, changes nothing
  EXPECT_TRUE(animator.state().empty());
  animator.play("Open");
  // Frames last 1/60 s, so the 0.4 s clip takes 24. Twelve bring y from -600 to about -300; the 18
  // further down make 30, past the end, where the end values must hold exactly.
  f.engine.run(12);  // 0.2 s: half way
  RectTransform& rt = *panel.getComponent<RectTransform>();
  EXPECT_NEAR(rt.anchoredPosition.y, -300, 20);
  // The image is opaque by itself, so the alpha seen in its quad is the animator's.
  EXPECT_NEAR(f.ui->buildQuads()[0].color.a, 0.5f, 0.05f);
  f.engine.run(18);
  EXPECT_EQ(rt.anchoredPosition, Vec2(0, 0));
  EXPECT_EQ(rt.scale, Vec2(1, 1));
  EXPECT_FLOAT_EQ(f.ui->buildQuads()[0].color.a, 1.0f);
  EXPECT_EQ(animator.state(), "Open");
}

// A panel that faded and shrank away keeps that end state while it stays on, and shows at rest
// again once it is switched off and on, as a menu panel reopened later must.
TEST(Layout, AnimatorPutsAPanelBackAtRestWhenItIsSwitchedOnAgain) {
  uitest::UiFixture f;
  GameObject& panel = f.element("ModeSelect", {300, 200});
  panel.addComponent<Image>();
  RectTransform& rt = *panel.getComponent<RectTransform>();
  rt.anchoredPosition = {10, 20};
  Animator& animator = panel.addComponent<Animator>();
  AnimationClip back;
  back.length = 0.2f;
  back.scale = Tween<Vec2>{{1, 1}, {0.6f, 0.6f}};
  back.alpha = Tween<float>{1, 0};
  animator.addState("Back", back);
  animator.play("Back");
  // Twenty frames are about 0.33 s, well past the 0.2 s clip.
  f.engine.run(20);
  EXPECT_EQ(rt.scale, Vec2(0.6f, 0.6f));
  EXPECT_FLOAT_EQ(animator.alpha(), 0.0f);
  panel.setActive(false);
  panel.setActive(true);
  // No frame runs after the switch, so the rest values must be back once setActive returns. The
  // clip has no position tween, and the panel's own place must survive it.
  EXPECT_EQ(rt.scale, Vec2(1, 1));
  EXPECT_EQ(rt.anchoredPosition, Vec2(10, 20));
  EXPECT_FLOAT_EQ(animator.alpha(), 1.0f);
}

// Expanding keeps the whole reference layout on screen in a window of any shape: the canvas is the
// reference size along one axis and larger along the other.
TEST(Layout, AnExpandingCanvasIsNeverSmallerThanItsReference) {
  uitest::UiFixture f;
  f.canvas->referenceResolution = {1280, 720};
  f.canvas->screenMatch = Canvas::ScreenMatch::Expand;
  struct Case {
    Vec2 screen;
    Vec2 canvas;
  };
  // The scale is the smaller of the two screen-to-reference ratios, and the canvas is the screen
  // divided by it. For 640 x 480 the ratios are 0.5 and 0.667, so 0.5 gives 1280 x 960; for 1000 x
  // 560 the height decides, with 0.778, and the width grows to 1285.71.
  for (const Case& c : {Case{{1280, 720}, {1280, 720}}, Case{{3840, 2160}, {1280, 720}}, Case{{640, 480}, {1280, 960}},
                        Case{{720, 1280}, {1280, 2275.56f}}, Case{{1000, 560}, {1285.71f, 720}}}) {
    f.ui->setScreenSize(c.screen);
    EXPECT_NEAR(f.canvas->size().x, c.canvas.x, 0.01f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(f.canvas->size().y, c.canvas.y, 0.01f) << c.screen.x << "x" << c.screen.y;
  }
}
