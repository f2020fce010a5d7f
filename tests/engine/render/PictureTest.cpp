// Pictures drawn by the GL renderer in a real window (under Xvfb in the test run).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Revealed.h"
#include "engine/render/Screenshot.h"
#include "engine/render/detail/Gpu.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

struct Picture : ::testing::Test {
  std::unique_ptr<Window> window;
  std::unique_ptr<Engine> engine;
  RenderSystem* renderer = nullptr;

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    window = Window::open({320, 240, false, "test"});
    ASSERT_TRUE(window);
    window->pollEvents();
    engine = std::make_unique<Engine>(1);
    Overlay::clear();
    auto gl = RenderSystem::createGl();
    ASSERT_TRUE(gl);
    renderer = &engine->addSystem(std::move(gl));
  }
  void TearDown() override {
    Overlay::clear();
    engine.reset();
  }

  Camera& camera(Vec3 position) {
    auto& o = engine->world().create("Camera");
    o.setTag("MainCamera");
    o.transform().setPosition(position);
    o.transform().setRotation(LookRotation(-position));
    return o.addComponent<Camera>();
  }
  void sun(Vec3 direction) {
    auto& light = engine->world().create("Sun");
    light.transform().setRotation(LookRotation(direction));
    light.addComponent<Light>();
  }
  Texture& shoot(test::TempDir& dir) {
    engine->frame(1.0f / 60.0f);
    std::string path = (dir.path() / "shot.png").string();
    EXPECT_TRUE(captureScreenshot(path));
    window->swap();
    shot = Texture::loadPng(path);
    EXPECT_TRUE(shot);
    std::filesystem::copy_file(path, std::filesystem::temp_directory_path() / "siren-render-last.png",
                               std::filesystem::copy_options::overwrite_existing);
    return *shot;
  }
  TexturePtr shot;
};

TEST_F(Picture, RedBoxBeforeTheCameraIsRedAtTheCentreAndTheRestIsBackground) {
  test::TempDir dir;
  Camera& cam = camera(Vec3{0.0f, 2.0f, -6.0f});
  cam.setBackgroundColor(Vec4{0, 0, 1, 1});
  sun(Vec3{0.3f, -1.0f, 0.5f});
  auto red = Material::create(Vec4{1, 0, 0, 1});
  engine->world().create("Box").addComponent<MeshRenderer>(Mesh::box(Vec3{1.5f}), red);
  // An inset camera in the lower-left corner with its own background, and an overlay quad top-right.
  Camera& inset = camera(Vec3{0.0f, 30.0f, -0.1f});
  inset.setViewport({0.0f, 0.0f, 0.25f, 0.25f});
  inset.setDepth(1);
  inset.setBackgroundColor(Vec4{0, 1, 0, 1});
  inset.gameObject().setTag("Untagged");
  float w = static_cast<float>(Screen::width());
  float h = static_cast<float>(Screen::height());
  OverlayQuad quad;
  quad.corners[0] = {w - 20, h - 20};
  quad.corners[1] = {w, h - 20};
  quad.corners[2] = {w, h};
  quad.corners[3] = {w - 20, h};
  quad.color = Vec4{1, 1, 0, 1};
  Overlay::submit(quad);

  Texture& pic = shoot(dir);
  ASSERT_EQ(pic.width(), Screen::width());
  Vec4 centre = pic.pixel(pic.width() / 2, pic.height() / 2);
  EXPECT_GT(centre.r, 0.4f);
  EXPECT_LT(centre.g, 0.1f);
  EXPECT_LT(centre.b, 0.1f);
  EXPECT_EQ(pic.pixel(pic.width() * 3 / 4, 3), (Vec4{0, 0, 1, 1}));  // background
  Vec4 corner = pic.pixel(3, 3);                                     // the inset's background
  EXPECT_NEAR(corner.g, 1.0f, 0.01f);
  Vec4 overlay = pic.pixel(pic.width() - 5, pic.height() - 5);
  EXPECT_NEAR(overlay.r, 1.0f, 0.01f);
  EXPECT_NEAR(overlay.g, 1.0f, 0.01f);
  EXPECT_EQ(renderer->stats().cameras, 2);
}

// A second engine drawing into the same window, as a game re-run beside the live one would: it
// shares the window's context, and when it goes the first engine's uploads stay in place.
TEST_F(Picture, ASecondEnginesRendererSharesTheContextAndLeavesTheFirstOnesUploads) {
  test::TempDir dir;
  camera(Vec3{0.0f, 2.0f, -6.0f}).setBackgroundColor(Vec4{0, 0, 1, 1});
  sun(Vec3{0.3f, -1.0f, 0.5f});
  engine->world().create("Box").addComponent<MeshRenderer>(Mesh::box(Vec3{1.5f}), Material::create(Vec4{1, 0, 0, 1}));
  auto redAtCentre = [&] {
    Texture& pic = shoot(dir);
    return pic.pixel(pic.width() / 2, pic.height() / 2).r > 0.4f;
  };
  EXPECT_TRUE(redAtCentre());
  const uint32_t context = detail::GlContext();
  ASSERT_NE(context, 0u);
  {
    Engine second(2);
    second.addSystem(RenderSystem::createGl());
    EXPECT_EQ(detail::GlContext(), context);
  }
  EXPECT_EQ(detail::GlContext(), context) << "the first engine's uploads are still its context's";
  EXPECT_TRUE(redAtCentre());
}

// Meshes reach the GPU the first time a pass draws them. One that only the camera draws (water
// throws no shadow) goes up in the middle of the camera's pass, and the meshes after it must still
// find their placements: the first frame of a still scene is the same as every later one.
TEST_F(Picture, MeshesFirstDrawnInTheCameraPassLeaveTheOthersInPlace) {
  test::TempDir dir;
  Camera& cam = camera(Vec3{0.0f, 20.0f, -20.0f});
  cam.setBackgroundColor(Vec4{0, 0, 1, 1});
  sun(Vec3{0.3f, -1.0f, 0.5f});
  auto& water = engine->world().create("Water");
  water.transform().setPosition(Vec3{-6.0f, 0.0f, 0.0f});
  water.addComponent<MeshRenderer>(Mesh::plane(Vec2{3.0f}), Material::create(Vec4{0, 1, 0, 1})).setCastShadows(false);
  engine->world().create("Box").addComponent<MeshRenderer>(Mesh::box(Vec3{2.0f}), Material::create(Vec4{1, 0, 0, 1}));

  std::vector<uint8_t> first = shoot(dir).pixels();
  Texture& later = shoot(dir);
  Vec4 centre = later.pixel(later.width() / 2, later.height() / 2);
  EXPECT_GT(centre.r, 0.4f);
  EXPECT_LT(centre.b, 0.1f);
  EXPECT_TRUE(first == later.pixels()) << "the first frame drew something else";
}

// A red box behind a wall, on a floor: a cut-away wall opens round the box while it is revealed,
// and the cut-away floor behind the box stays whole.
TEST_F(Picture, CutAwaySurfacesOpenRoundARevealedObjectOnlyWhereTheyHideIt) {
  test::TempDir dir;
  Camera& cam = camera(Vec3{0.0f, 20.0f, -20.0f});
  cam.setBackgroundColor(Vec4{0, 0, 1, 1});
  sun(Vec3{0.3f, -1.0f, 0.5f});
  auto grey = Material::create(Vec4{0.6f, 0.6f, 0.6f, 1.0f});
  grey->setCutsAway(true);
  auto& box = engine->world().create("Car");
  box.addComponent<MeshRenderer>(Mesh::box(Vec3{2.0f}), Material::create(Vec4{1, 0, 0, 1}));
  Revealed& revealed = box.addComponent<Revealed>();
  auto& wall = engine->world().create("Wall");
  wall.transform().setPosition(Vec3{0.0f, 6.0f, -6.0f});
  wall.addComponent<MeshRenderer>(Mesh::box(Vec3{8.0f, 8.0f, 0.5f}), grey);
  auto& floor = engine->world().create("Floor");
  floor.transform().setPosition(Vec3{0.0f, -1.0f, 0.0f});
  floor.addComponent<MeshRenderer>(Mesh::plane(Vec2{60.0f}), grey);
  // The shares of red and of background in the square of `half` pixels round the centre.
  auto shares = [&](int half) {
    Texture& pic = shoot(dir);
    int red = 0, sky = 0, all = 0;
    for (int y = pic.height() / 2 - half; y < pic.height() / 2 + half; ++y) {
      for (int x = pic.width() / 2 - half; x < pic.width() / 2 + half; ++x) {
        Vec4 p = pic.pixel(x, y);
        red += p.r > 0.25f && p.g < 0.15f && p.b < 0.15f;
        sky += p.b > 0.9f && p.r < 0.1f;
        ++all;
      }
    }
    return std::pair{static_cast<float>(red) / all, static_cast<float>(sky) / all};
  };

  auto [openRed, openSky] = shares(5);
  EXPECT_GT(openRed, 0.6f) << "the box shows through the wall";
  EXPECT_EQ(shares(30).second, 0.0f) << "the floor behind the box stays whole";
  EXPECT_EQ(openSky, 0.0f);
  revealed.setEnabled(false);
  EXPECT_EQ(shares(5).first, 0.0f) << "the wall hides a box that is not revealed";
}

// Red boxes, each revealed, behind a cut-away grey wall, seen against a blue sky.
struct BoxesBehindAWall {
  Camera* cam = nullptr;
  MeshPtr cube = Mesh::box(Vec3{2.0f});  // one mesh, so the boxes are one batch
  MaterialPtr red = Material::create(Vec4{1, 0, 0, 1});

  Vec3 add(engine::World& world, float x) const {
    auto& box = world.create("Car");
    box.transform().setPosition(Vec3{x, 0.0f, 0.0f});
    box.addComponent<MeshRenderer>(cube, red);
    box.addComponent<Revealed>();
    return box.transform().position();
  }
  bool shows(Texture& pic, Vec3 box) const {
    const Vec3 p = cam->worldToScreenPoint(box);
    const Vec4 c = pic.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    return c.r > 0.25f && c.g < 0.15f;
  }
};

BoxesBehindAWall BuildWall(Picture& t, float width) {
  BoxesBehindAWall scene;
  scene.cam = &t.camera(Vec3{0.0f, 20.0f, -20.0f});
  scene.cam->setBackgroundColor(Vec4{0, 0, 1, 1});
  t.sun(Vec3{0.3f, -1.0f, 0.5f});
  auto grey = Material::create(Vec4{0.6f, 0.6f, 0.6f, 1.0f});
  grey->setCutsAway(true);
  auto& wall = t.engine->world().create("Wall");
  wall.transform().setPosition(Vec3{0.0f, 6.0f, -6.0f});
  wall.addComponent<MeshRenderer>(Mesh::box(Vec3{width, 8.0f, 0.5f}), grey);
  return scene;
}

// Nine revealed boxes in a row behind one wall: the eight nearest the middle of the picture get
// their openings (the player's car, in the middle, never loses its own), the outermost does not.
TEST_F(Picture, TheRevealedObjectsNearestTheMiddleOpenWhenThereAreTooMany) {
  test::TempDir dir;
  const BoxesBehindAWall scene = BuildWall(*this, 44.0f);
  std::vector<Vec3> boxes;
  for (float x = 18.0f; x >= -14.0f; x -= 4.0f) boxes.push_back(scene.add(engine->world(), x));  // the outermost first
  Texture& pic = shoot(dir);
  for (const Vec3& at : boxes) EXPECT_EQ(scene.shows(pic, at), at.x < 18.0f) << "box at x " << at.x;
}

// A second revealed box beside the first behind a wall: both show through it, and their openings,
// one over the other, open the wall in one draw, as the first did alone.
TEST_F(Picture, OverlappingOpeningsDrawTheWallOnceForBoth) {
  test::TempDir dir;
  const BoxesBehindAWall scene = BuildWall(*this, 12.0f);
  const Vec3 first = scene.add(engine->world(), 0.0f);
  EXPECT_TRUE(scene.shows(shoot(dir), first));
  const int alone = renderer->stats().cameraPasses.drawCalls;
  const Vec3 second = scene.add(engine->world(), 1.5f);
  Texture& pic = shoot(dir);
  EXPECT_TRUE(scene.shows(pic, first));
  EXPECT_TRUE(scene.shows(pic, second));
  EXPECT_EQ(renderer->stats().cameraPasses.drawCalls, alone);
}

TEST_F(Picture, CopiesOfOneKindDrawInOneCallPerPass) {
  test::TempDir dir;
  camera(Vec3{0.0f, 20.0f, -20.0f});
  sun(Vec3{0.3f, -1.0f, 0.5f});
  auto mesh = Mesh::box(Vec3{1.0f});
  auto grey = Material::create(Vec4{0.5f, 0.5f, 0.5f, 1.0f});
  for (int i = 0; i < 50; ++i) {
    auto& o = engine->world().create("Car");
    o.transform().setPosition(Vec3{static_cast<float>(i % 10) * 2.0f - 9.0f, 0.0f, static_cast<float>(i / 10) * 2.0f});
    o.addComponent<MeshRenderer>(mesh, grey);
  }
  shoot(dir);
  EXPECT_EQ(renderer->stats().instances, 50);
  EXPECT_EQ(renderer->stats().drawCalls, 2);  // shadow pass and camera pass
}

TEST_F(Picture, PassesDropWhatTheyCannotSeeButKeepShadowsFallingIntoTheView) {
  test::TempDir dir;
  camera(Vec3{0.0f, 20.0f, -20.0f});
  sun(Vec3{1.0f, -1.0f, 0.0f});
  auto grey = Material::create(Vec4{0.5f, 0.5f, 0.5f, 1.0f});
  auto box = [&](Vec3 at, Vec3 size) {
    auto& o = engine->world().create("Box");
    o.transform().setPosition(at);
    o.addComponent<MeshRenderer>(Mesh::box(size), grey);
  };
  box(Vec3{0.0f}, Vec3{1.0f});                             // in view
  box(Vec3{-40.0f, 5.0f, 0.0f}, Vec3{1.0f, 10.0f, 1.0f});  // left of the view, its shadow falls into it
  box(Vec3{500.0f, 0.0f, 0.0f}, Vec3{1.0f});               // far away
  shoot(dir);
  const RenderStats& figures = renderer->stats();
  EXPECT_EQ(figures.instances, 3);
  EXPECT_EQ(figures.cameraPasses.instances, 1);
  EXPECT_EQ(figures.shadowPass.instances, 2);
}

// A floor and a tower that stand still, and a car beside the tower.
struct ShadowScene {
  MeshRenderer* floor = nullptr;
  MeshRenderer* tower = nullptr;
  MeshRenderer* car = nullptr;
};

ShadowScene BuildShadowScene(engine::World& world) {
  auto grey = Material::create(Vec4{0.8f, 0.8f, 0.8f, 1.0f});
  auto place = [&](const char* name, Vec3 at, Vec3 size) -> MeshRenderer& {
    auto& o = world.create(name);
    o.transform().setPosition(at);
    return o.addComponent<MeshRenderer>(Mesh::box(size), grey);
  };
  ShadowScene scene;
  scene.floor = &place("Floor", Vec3{0.0f, -0.5f, 0.0f}, Vec3{60.0f, 1.0f, 60.0f});
  scene.tower = &place("Tower", Vec3{-4.0f, 4.0f, 0.0f}, Vec3{2.0f, 8.0f, 2.0f});
  scene.car = &place("Car", Vec3{4.0f, 0.5f, 0.0f}, Vec3{2.0f, 1.0f, 4.0f});
  scene.floor->setStill(true);
  scene.tower->setStill(true);
  return scene;
}

// The mean of red, green and blue where `at` falls in the picture `cam` took.
float Brightness(const Camera& cam, const Texture& pic, Vec3 at) {
  const Vec3 p = cam.worldToScreenPoint(at);
  const Vec4 c = pic.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
  return (c.r + c.g + c.b) / 3.0f;
}

// Points on the floor where the sun lays the shadows of a point halfway up the tower and of one
// halfway up the car's side, against a point of the floor in the open; the car's moves with it.
TEST_F(Picture, StillAndMovingCastersDarkenTheFloorWhereTheirShadowsFall) {
  test::TempDir dir;
  Camera& cam = camera(Vec3{0.0f, 20.0f, -20.0f});
  const Vec3 light{0.6f, -1.0f, 0.4f};
  sun(light);
  renderer->setAmbientLight(Vec3{0.2f});  // so the lit floor is not white
  ShadowScene scene = BuildShadowScene(engine->world());
  const Vec3 along = LookRotation(light) * kForward;
  auto shadowOf = [&](Vec3 p) { return p + along * (p.y / -along.y); };
  auto brightness = [&](Texture& pic, Vec3 at) { return Brightness(cam, pic, at); };
  const Vec3 open{-2.0f, 0.0f, -6.0f};
  const Vec3 behindTower = shadowOf({-4.0f, 4.0f, 0.0f});
  const Vec3 behindCar = shadowOf({5.0f, 0.5f, 0.0f});  // on the car's side, where the camera sees the floor
  Texture& pic = shoot(dir);
  const float lit = brightness(pic, open);
  EXPECT_LT(brightness(pic, behindTower), lit * 0.8f) << "the tower's shadow";
  EXPECT_LT(brightness(pic, behindCar), lit * 0.8f) << "the car's shadow";
  scene.car->transform().setPosition(Vec3{4.0f, 0.5f, 8.0f});
  Texture& moved = shoot(dir);
  EXPECT_NEAR(brightness(moved, behindCar), brightness(moved, open), 0.02f) << "the car's shadow went with it";
  EXPECT_LT(brightness(moved, behindTower), lit * 0.8f);
}

// A wide still floor seen at a low angle, far past the moving map's square round the point the
// view looks at: nothing in the map may darken what lies beyond it.
TEST_F(Picture, BeyondTheShadowMapsNothingShadesTheFloor) {
  test::TempDir dir;
  Camera& cam = camera(Vec3{0.0f, 12.0f, -40.0f});
  sun(Vec3{0.6f, -1.0f, 0.4f});
  renderer->setAmbientLight(Vec3{0.2f});
  auto& floor = engine->world().create("Floor");
  floor.transform().setPosition(Vec3{0.0f, -0.5f, 0.0f});
  auto grey = Material::create(Vec4{0.8f, 0.8f, 0.8f, 1.0f});
  floor.addComponent<MeshRenderer>(Mesh::box(Vec3{400.0f, 1.0f, 400.0f}), grey).setStill(true);
  Texture& pic = shoot(dir);
  auto brightness = [&](Vec3 at) {
    const Vec3 p = cam.worldToScreenPoint(at);
    EXPECT_TRUE(p.x >= 0.0f && p.x < 320.0f && p.y >= 0.0f && p.y < 240.0f) << p.x << ", " << p.y;
    return Brightness(cam, pic, at);
  };
  const float inTheMap = brightness({0.0f, 0.0f, 0.0f});
  for (float z : {40.0f, 80.0f}) EXPECT_NEAR(brightness({0.0f, 0.0f, z}), inTheMap, 0.02f) << "at z " << z;
}

TEST_F(Picture, StillShadowsAreDrawnOnceAndLookAsIfDrawnEveryFrame) {
  test::TempDir dir;
  camera(Vec3{0.0f, 20.0f, -20.0f});
  sun(Vec3{0.6f, -1.0f, 0.4f});
  ShadowScene scene = BuildShadowScene(engine->world());
  const std::vector<uint8_t> first = shoot(dir).pixels();
  // Floor and tower in each piece of the still map they fall in, and the car.
  EXPECT_GE(renderer->stats().shadowPass.instances, 3) << "the first frame draws the still map";
  const std::vector<uint8_t> second = shoot(dir).pixels();
  EXPECT_EQ(renderer->stats().shadowPass.instances, 1) << "later frames draw the car alone";
  EXPECT_EQ(first, second);

  // The same scene with nothing still, every shadow drawn into the moving map: the same picture.
  scene.floor->setStill(false);
  scene.tower->setStill(false);
  shoot(dir);
  const std::vector<uint8_t> moving = shoot(dir).pixels();
  EXPECT_EQ(renderer->stats().shadowPass.instances, 3);
  ASSERT_EQ(moving.size(), first.size());
  size_t apart = 0;
  for (size_t i = 0; i < first.size(); ++i) apart += std::abs(first[i] - moving[i]) > 8 ? 1 : 0;
  EXPECT_LT(apart, first.size() / 1000) << "of " << first.size();
}

TEST_F(Picture, TheStillMapIsDrawnAgainWhenAStillCasterComesOrGoesOrTheViewGoesFar) {
  test::TempDir dir;
  Camera& cam = camera(Vec3{0.0f, 20.0f, -20.0f});
  sun(Vec3{0.6f, -1.0f, 0.4f});
  ShadowScene scene = BuildShadowScene(engine->world());
  shoot(dir);
  const int whole = renderer->stats().shadowPass.instances;
  shoot(dir);
  ASSERT_EQ(renderer->stats().shadowPass.instances, 1);

  scene.tower->setEnabled(false);
  shoot(dir);
  EXPECT_LT(renderer->stats().shadowPass.instances, whole) << "the tower went: floor and car";
  EXPECT_GE(renderer->stats().shadowPass.instances, 2);
  scene.tower->setEnabled(true);
  shoot(dir);
  EXPECT_EQ(renderer->stats().shadowPass.instances, whole) << "the tower came back";
  shoot(dir);
  EXPECT_EQ(renderer->stats().shadowPass.instances, 1);

  // A glide of a few units keeps the still map; a long way off it is drawn round the view again.
  cam.transform().setPosition(Vec3{3.0f, 20.0f, -20.0f});
  shoot(dir);
  EXPECT_EQ(renderer->stats().shadowPass.instances, 1);
  cam.transform().setPosition(Vec3{30.0f, 20.0f, -20.0f});
  shoot(dir);
  EXPECT_GE(renderer->stats().shadowPass.instances, 3);
}

// A view gliding in from far off: the tower and the floor come into the still map in the strips
// drawn as it follows, and the shadows then are those of a map drawn whole.
TEST_F(Picture, AStillMapFollowingTheViewAStripAtATimeHoldsWhatAWholeMapWould) {
  test::TempDir dir;
  Camera& cam = camera(Vec3{0.0f, 20.0f, -20.0f});
  sun(Vec3{0.6f, -1.0f, 0.4f});
  ShadowScene scene = BuildShadowScene(engine->world());
  for (float x = -90.0f; x <= 0.0f; x += 1.5f) {
    cam.transform().setPosition(Vec3{x, 20.0f, -20.0f});
    shoot(dir);
  }
  const std::vector<uint8_t> followed = shoot(dir).pixels();
  EXPECT_EQ(renderer->stats().shadowPass.instances, 1) << "only the car once the view stands";
  // The tower going and coming back draws the map whole round the view where it stands.
  scene.tower->setEnabled(false);
  shoot(dir);
  scene.tower->setEnabled(true);
  const std::vector<uint8_t> whole = shoot(dir).pixels();
  EXPECT_GE(renderer->stats().shadowPass.instances, 3);
  EXPECT_EQ(followed, whole);
}

// A car far out of view whose parts come into it one way after another: a part moved below its
// root, a part given to a root in view, a part given a mesh that reaches into view.
TEST_F(Picture, RootsOutOfViewDrawNoneOfTheirPartsAndFollowThemWhenTheyChange) {
  test::TempDir dir;
  Camera& cam = camera(Vec3{0.0f, 20.0f, -20.0f});
  cam.setBackgroundColor(Vec4{0, 0, 1, 1});
  sun(Vec3{0.3f, -1.0f, 0.5f});
  auto red = Material::create(Vec4{1, 0, 0, 1});
  auto& farCar = engine->world().create("Car");
  farCar.transform().setPosition(Vec3{500.0f, 0.0f, 0.0f});
  std::vector<MeshRenderer*> parts;
  for (int i = 0; i < 5; ++i) {
    auto& part = engine->world().create("Part", &farCar.transform());
    part.transform().setLocalPosition(Vec3{0.0f, static_cast<float>(i), 0.0f});
    parts.push_back(&part.addComponent<MeshRenderer>(Mesh::box(Vec3{2.0f}), red));
  }
  auto& nearCar = engine->world().create("Car");
  auto centreIsRed = [&] {
    Texture& pic = shoot(dir);
    Vec4 centre = pic.pixel(pic.width() / 2, pic.height() / 2);
    return centre.r > 0.4f && centre.b < 0.1f;
  };

  EXPECT_FALSE(centreIsRed());
  EXPECT_EQ(renderer->stats().instances, 5);
  EXPECT_EQ(renderer->stats().cameraPasses.instances, 0);
  EXPECT_EQ(renderer->stats().shadowPass.instances, 0);

  parts[0]->transform().setLocalPosition(Vec3{-500.0f, 0.0f, 0.0f});
  EXPECT_TRUE(centreIsRed());
  EXPECT_EQ(renderer->stats().cameraPasses.instances, 1);

  parts[0]->transform().setLocalPosition(Vec3{0.0f});
  EXPECT_FALSE(centreIsRed());
  parts[1]->transform().setParent(&nearCar.transform(), false);
  parts[1]->transform().setLocalPosition(Vec3{0.0f});
  EXPECT_TRUE(centreIsRed());
  EXPECT_EQ(renderer->stats().cameraPasses.instances, 1);

  parts[2]->setMesh(Mesh::box(Vec3{1004.0f, 1.0f, 1.0f}));
  shoot(dir);
  EXPECT_EQ(renderer->stats().cameraPasses.instances, 2);
  EXPECT_EQ(renderer->stats().instances, 5);
}

// Sprites that hold a whole texture are drawn only round the texels that show: nothing that shows,
// nor the glow a filtered texel spreads round it, may be lost.
TEST_F(Picture, ASpriteDrawnRoundWhatShowsLosesNoneOfIt) {
  test::TempDir dir;
  camera(Vec3{0.0f, 2.0f, -6.0f}).setBackgroundColor(Vec4{0, 0, 0, 1});
  constexpr int kSize = 16;
  auto texture = [](auto shows) {
    std::vector<uint8_t> rgba(kSize * kSize * 4, 255);
    for (int i = 0; i < kSize * kSize; ++i) {
      rgba[static_cast<size_t>(i) * 4 + 3] = shows(i % kSize, i / kSize) ? 255 : 0;
    }
    return Texture::fromPixels(kSize, kSize, std::move(rgba));
  };
  auto sprite = [](const TexturePtr& t, Vec2 corner, float size) {
    OverlayQuad quad;
    quad.texture = t.get();
    quad.corners[0] = corner;
    quad.corners[1] = corner + Vec2{size, 0.0f};
    quad.corners[2] = corner + Vec2{size};
    quad.corners[3] = corner + Vec2{0.0f, size};
    Overlay::submit(quad);
  };
  // A diagonal line texel for texel, and a lone texel sixteen times over, whose glow reaches a
  // texel each way from its centre.
  const TexturePtr line = texture([](int x, int y) { return x == y; });
  const TexturePtr lone = texture([](int x, int y) { return x == 5 && y == 9; });
  sprite(line, {8.0f, 8.0f}, kSize);
  sprite(lone, {64.0f, 0.0f}, kSize * 16);

  Texture& pic = shoot(dir);
  for (int i = 0; i < kSize; ++i) EXPECT_GT(pic.pixel(8 + i, 8 + i).r, 0.99f) << "line texel " << i;
  const int centreX = 64 + 5 * 16 + 8;
  const int centreY = 9 * 16 + 8;
  EXPECT_GT(pic.pixel(centreX, centreY).r, 0.9f);
  for (int d : {-15, 15}) {
    EXPECT_GT(pic.pixel(centreX + d, centreY).r, 0.0f) << "the glow " << d << " pixels across";
    EXPECT_GT(pic.pixel(centreX, centreY + d).r, 0.0f) << "the glow " << d << " pixels up";
  }
  // Toward its corners the glow is too faint for eight bits sooner.
  for (int d : {-12, 12}) {
    EXPECT_GT(pic.pixel(centreX + d, centreY - d).r, 0.0f) << "the glow " << d << " on the diagonal";
  }
  EXPECT_EQ(pic.pixel(centreX + 17, centreY).r, 0.0f) << "past the glow";
}

}  // namespace
}  // namespace engine
