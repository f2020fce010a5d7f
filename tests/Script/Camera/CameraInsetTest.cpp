// The helicopter's view on the play screen: a camera drawn into a window while another object is
// on, and the mark that keeps the camera's target on the player's car.
#include <gtest/gtest.h>

#include "Script/Camera/CameraInset.h"
#include "Script/Camera/TrackPlayer.h"
#include "Script/Tags.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/ScriptWorld.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// A camera with its inset, a window of 300 x 200 pixels at (900, 400) on a 1280 x 720 overlay, its
// frame, and the object the inset shows with.
struct InsetScene {
  // The raw pointers kept here point at objects owned by the world member, so they hold only as
  // long as the fixture does.
  InsetScene() {
    engine::World& w = world.world();
    // One build scope covers the creation and the wiring, so the inset has its window, frame and
    // owner before the scope closes.
    engine::World::BuildScope scope(w);
    canvas = &w.create("overlay");
    canvas->addComponent<engine::RectTransform>();
    canvas->addComponent<engine::Canvas>();
    frame = &w.create("frame", &canvas->transform());
    frame->addComponent<engine::RectTransform>();
    window = &w.create("window", &frame->transform()).addComponent<engine::RectTransform>();
    // With anchors and pivot at zero the window's position is its lower-left corner, so the tests
    // can compare it directly with the x and y of the camera's pixel rectangle.
    window->anchorMin = window->anchorMax = window->pivot = {0.0f, 0.0f};
    window->sizeDelta = {300.0f, 200.0f};
    owner = &w.create("helicopter");
    owner->setActive(false);
    engine::GameObject& cameraObject = w.create("camera");
    lens = &cameraObject.addComponent<engine::Camera>();
    inset = &cameraObject.addComponent<CameraInset>();
    inset->Window = window;
    inset->Frame = frame;
    inset->ShownWith = owner;
  }
  test::ScriptWorld world;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* frame = nullptr;
  engine::RectTransform* window = nullptr;
  engine::GameObject* owner = nullptr;
  engine::Camera* lens = nullptr;
  CameraInset* inset = nullptr;
};

TEST(CameraInset, ShowsWithItsObjectAndDrawsIntoItsWindowWhereverThatGoes) {
  InsetScene scene;
  scene.window->setPosition({900.0f, 400.0f});
  scene.world.run(1);
  EXPECT_FALSE(scene.lens->enabled());
  EXPECT_FALSE(scene.frame->activeSelf()) << "no frame round an empty window";

  scene.owner->setActive(true);
  scene.world.run(1);
  EXPECT_TRUE(scene.lens->enabled());
  EXPECT_TRUE(scene.frame->activeSelf());
  // The rectangle holds x, y, width and height in that order: 900, 400, 300, 200.
  const engine::Vec4 rect = scene.lens->pixelRect();
  EXPECT_NEAR(rect.x, 900.0f, 0.5f);
  EXPECT_NEAR(rect.y, 400.0f, 0.5f);
  EXPECT_NEAR(rect.z, 300.0f, 0.5f);
  EXPECT_NEAR(rect.w, 200.0f, 0.5f);

  // Only the window moves here. The camera has to read the window's place again while it is
  // showing, not just when it comes on.
  scene.window->setPosition({100.0f, 50.0f});
  scene.world.run(1);
  EXPECT_NEAR(scene.lens->pixelRect().x, 100.0f, 0.5f);
  EXPECT_NEAR(scene.lens->pixelRect().y, 50.0f, 0.5f);

  // The owner stays active, so what turns the camera off is the window's inactive ancestor alone.
  scene.canvas->setActive(false);
  scene.world.run(1);
  EXPECT_FALSE(scene.lens->enabled()) << "the screen holding the frame is put away: no bare picture";
  scene.canvas->setActive(true);
  scene.world.run(1);
  EXPECT_TRUE(scene.lens->enabled());

  scene.owner->setActive(false);
  scene.world.run(1);
  EXPECT_FALSE(scene.lens->enabled());
  EXPECT_FALSE(scene.frame->activeSelf());
}

TEST(TrackPlayer, WaitsForThePlayersCarThenKeepsToIt) {
  test::ScriptWorld world;
  engine::GameObject& mark = world.world().create("sight");
  mark.transform().setPosition({5.0f, 0.0f, 5.0f});
  mark.addComponent<TrackPlayer>();
  // These frames pass with no tagged object in the world, so a single search at the start would
  // not be enough: the mark has to find a car that appears later.
  world.run(2);
  EXPECT_EQ(mark.transform().position(), Vec3(5.0f, 0.0f, 5.0f)) << "no car yet: it stays";

  engine::GameObject& car = world.world().create("car");
  car.setTag(kTagPlayer);
  car.transform().setPosition({40.0f, 0.5f, -12.0f});
  world.run(1);
  EXPECT_EQ(mark.transform().position(), Vec3(40.0f, 0.5f, -12.0f));
  // A second position shows that the mark goes on following after it has found the car, and that
  // it lands exactly on it within one frame, with no smoothing.
  car.transform().setPosition({41.0f, 0.5f, -10.0f});
  world.run(1);
  EXPECT_EQ(mark.transform().position(), Vec3(41.0f, 0.5f, -10.0f));
}

}  // namespace
