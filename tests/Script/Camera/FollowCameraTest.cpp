/*
 * Checks the two follow cameras, the main one and the cop one, by stepping them frame by frame
 * behind a standing car and comparing position and zoom with worked numbers. A templated fixture
 * builds the same scene for either type: it places the camera at its goal, sets offset and zoom,
 * and binds the car last. The tests then move the camera or the car, or set the car's speed, and
 * run steps. GamePlay::GameEnd is static and stops the main camera, so the fixture resets it on
 * both sides of each test.
 */
#include <gtest/gtest.h>

#include "Script/Camera/CameraFollow.h"
#include "Script/Camera/CameraFollowCop.h"
#include "Script/Manager/GamePlay.h"
#include "Script/Player/Car.h"
#include "engine/render/Camera.h"
#include "tests/support/ScriptWorld.h"

using engine::Vec3;

namespace {

constexpr float kStep = engine::GameTime::kPhysicsStep;

// A follow camera of type C bound to a car that stands still (no body: its speed is what the test
// sets). Each frame is one physics step long, so both cameras take one step per frame.
template <class C>
struct FollowScene {
  explicit FollowScene(bool ortho, float zoom, float smoothZome, Vec3 offset = {0.0f, -50.0f, 0.0f}) {
    GamePlay::GameEnd = false;
    engine::World::BuildScope scope(world.world());
    engine::GameObject& carObject = world.world().create("player");
    car = &carObject.addComponent<Car>();
    engine::GameObject& cameraObject = world.world().create("camera");
    // The goal is the car's position minus the offset. With the car at the origin and the offset
    // (0, -50, 0) the camera starts at (0, 50, 0), already at its goal, so a test that wants
    // movement has to displace something.
    cameraObject.transform().setPosition(-offset);
    camera = &cameraObject.addComponent<engine::Camera>();
    camera->setOrthographic(ortho);
    ortho ? camera->setOrthographicSize(zoom) : camera->setFieldOfView(zoom);
    follow = &cameraObject.addComponent<C>();
    follow->cameraOffset = offset;
    follow->SmoothZome = smoothZome;
    follow->Ortho = ortho;
    // The cop camera follows its own target field, which SetCamera leaves alone, so it has to be
    // set here by hand.
    if constexpr (std::is_same_v<C, CameraFollowCop>) follow->target = &carObject.transform();
    follow->SetCamera(carObject.transform());
  }
  ~FollowScene() { GamePlay::GameEnd = false; }
  void steps(int count) {
    for (int i = 0; i < count; ++i) world.engine().frame(kStep);
  }
  // Reads back the same quantity that the constructor set: the half-height size for an
  // orthographic camera, the field of view in degrees for a perspective one.
  float zoom() const { return follow->Ortho ? camera->orthographicSize() : camera->fieldOfView(); }
  Vec3 position() const { return follow->transform().position(); }

  test::ScriptWorld world;
  Car* car = nullptr;
  engine::Camera* camera = nullptr;
  C* follow = nullptr;
};

TEST(FollowCamera, OneStepFromRestTenUnitsAwayEnds110Of294FromTheGoalWithoutOvershoot) {
  FollowScene<CameraFollow> scene(false, 40.0f, 0.0f);
  scene.follow->transform().setPosition({0.0f, 60.0f, 0.0f});  // 10 above the goal (0, 50, 0)
  scene.steps(1);
  // A critically damped step with x = 10 divides by 1 + x + 0.48x² + 0.235x³ = 1 + 10 + 48 + 235 =
  // 294. From rest, 10 units away, it leaves (10 + 10 × 10) / 294, about 0.374.
  EXPECT_NEAR(scene.position().y - 50.0f, 110.0f / 294.0f, 1e-4f);
  float previous = scene.position().y;
  for (int i = 0; i < 50; ++i) {
    scene.steps(1);
    EXPECT_GE(scene.position().y, 50.0f) << "step " << i;
    EXPECT_LE(scene.position().y, previous) << "step " << i;
    previous = scene.position().y;
  }
  EXPECT_NEAR(scene.position().y, 50.0f, 1e-3f);
}

TEST(FollowCamera, OneStepOfTheCopCameraClosesTheSameShareWhateverTheFrameTime) {
  FollowScene<CameraFollowCop> scene(false, 35.0f, 0.0f);
  scene.follow->transform().setPosition({0.0f, 60.0f, 0.0f});
  // The frame length differs from the physics step used elsewhere, yet the expected remainder is
  // the same 110 / 294.
  scene.world.engine().frame(1.0f / 60.0f);  // x = 2 / smoothDampTime = 10 at any frame length
  EXPECT_NEAR(scene.position().y - 50.0f, 110.0f / 294.0f, 1e-4f);
}

struct ZoomCase {
  const char* name;
  bool cop;
  bool ortho;
  float startZoom, smoothZome, speed;
  std::vector<float> after;  // the zoom after each step
};

TEST(FollowCamera, SpeedZoomMovesAShareTowardBasePlusSpeedWithinEachCamerasRange) {
  // The goal is the starting zoom plus a tenth of the speed when orthographic, or a quarter of it
  // in perspective. Each step closes the share SmoothZome, held between 0 and 1, of the gap, and
  // the range is applied last. For example 16 at 40 u/s has goal 20: half the gap gives 18, then
  // 19, which is cut to 18.5. The perspective ceiling is 42 for the main camera and 39 for the cop
  // one.
  const ZoomCase cases[] = {
      {"ortho 20 u/s, goal 18", false, true, 16.0f, 0.5f, 20.0f, {17.0f, 17.5f}},
      {"ortho 40 u/s, goal 20 cut", false, true, 16.0f, 0.5f, 40.0f, {18.0f, 18.5f, 18.5f}},
      {"ortho cop, same range", true, true, 16.0f, 0.5f, 40.0f, {18.0f, 18.5f}},
      {"perspective at rest", false, false, 40.0f, 1.0f, 0.0f, {40.0f}},
      {"perspective 12 u/s, goal 43 cut", false, false, 40.0f, 1.0f, 12.0f, {42.0f}},
      {"60 degrees at rest pulled in", false, false, 60.0f, 0.5f, 0.0f, {42.0f}},
      {"60 degrees under the cop camera", true, false, 60.0f, 0.5f, 0.0f, {39.0f}},
      {"SmoothZome below 0 freezes", false, true, 16.0f, -1.0f, 20.0f, {16.0f, 16.0f}},
      {"SmoothZome below 0, range still applies", false, false, 60.0f, -1.0f, 0.0f, {42.0f}},
      {"SmoothZome above 1 acts as 1", false, false, 36.0f, 5.0f, 8.0f, {38.0f, 38.0f}},
      {"cop floor of 33", true, false, 30.0f, 1.0f, 0.0f, {33.0f}},
  };
  for (const ZoomCase& c : cases) {
    std::vector<float> seen;
    // Generic because the two branches below pass fixtures of different types. The speed can be
    // set once, as the car has no body that would change it between steps.
    auto run = [&](auto& scene) {
      scene.car->CurrentSpeed = c.speed;
      for (size_t i = 0; i < c.after.size(); ++i) {
        scene.steps(1);
        seen.push_back(scene.zoom());
      }
    };
    if (c.cop) {
      FollowScene<CameraFollowCop> scene(c.ortho, c.startZoom, c.smoothZome);
      run(scene);
    } else {
      FollowScene<CameraFollow> scene(c.ortho, c.startZoom, c.smoothZome);
      run(scene);
    }
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_NEAR(seen[i], c.after[i], 1e-4f) << c.name << ", step " << i;
  }
}

TEST(FollowCamera, AGoalBelowTheFloorLeavesTheMainCameraAtExactly33) {
  FollowScene<CameraFollow> scene(false, 40.0f, 0.0f, {-3.0f, 10.0f, 4.0f});  // goal (3, -10, -4)
  for (int i = 0; i < 20; ++i) {
    scene.steps(1);
    // An exact comparison is right here: the height is cut to the floor on each step, not eased
    // toward it, although the camera starts at y = -10.
    EXPECT_EQ(scene.position().y, 33.0f) << "step " << i;
  }
  EXPECT_NEAR(scene.position().x, 3.0f, 1e-3f) << "x and z still follow";
  EXPECT_NEAR(scene.position().z, -4.0f, 1e-3f);

  FollowScene<CameraFollowCop> cop(false, 35.0f, 0.0f, {-3.0f, 10.0f, 4.0f});
  cop.steps(20);
  EXPECT_NEAR(cop.position().y, -10.0f, 1e-3f) << "the cop camera has no floor";
}

TEST(FollowCamera, AfterGameOverTheMainCameraStaysWhileTheCopCameraGoesOn) {
  FollowScene<CameraFollow> scene(false, 36.0f, 0.5f);
  scene.car->CurrentSpeed = 20.0f;
  // Three steps leave the zoom on its way: 36 heads for 41 through 38.5, 39.75 and 40.375. A zoom
  // that holds still afterwards has therefore been stopped and has not simply arrived.
  scene.steps(3);
  GamePlay::GameEnd = true;
  Vec3 frozen = scene.position();
  float zoom = scene.zoom();
  scene.car->transform().setPosition({30.0f, 0.0f, 12.0f});  // the wreck rolls on
  scene.steps(10);
  EXPECT_EQ(scene.position(), frozen);
  EXPECT_EQ(scene.zoom(), zoom);
}

TEST(FollowCamera, TheCopCameraIgnoresGameOverAndSetCameraLeavesItsTarget) {
  FollowScene<CameraFollowCop> scene(false, 35.0f, 1.0f);
  engine::GameObject& other = scene.world.world().create("other car");
  other.addComponent<Car>();
  scene.follow->SetCamera(other.transform());
  // The camera now has two cars, one to follow and one whose speed it reads, and the move below is
  // made by the followed one.
  EXPECT_EQ(scene.follow->target, &scene.car->transform()) << "only targetPlayer and the speed change";
  EXPECT_EQ(scene.follow->targetPlayer, &other.transform());
  GamePlay::GameEnd = true;
  scene.car->transform().setPosition({30.0f, 0.0f, 0.0f});
  scene.steps(30);
  EXPECT_NEAR(scene.position().x, 30.0f, 1e-2f);
}

TEST(FollowCamera, AMissingOrDestroyedTargetSkipsTheStep) {
  FollowScene<CameraFollow> scene(false, 40.0f, 1.0f);
  // The camera still refers to the car that goes here. It has to notice that and leave its
  // position exactly as it was, through several steps.
  scene.world.world().destroy(scene.car->gameObject());
  Vec3 before = scene.position();
  scene.steps(5);
  EXPECT_EQ(scene.position(), before);
}

}  // namespace
