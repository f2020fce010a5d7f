// What the render components keep, on the null renderer.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

struct NullFixture : ::testing::Test {
  Engine engine{7};
  NullFixture() {
    Screen::setSize(1000, 500);
    engine.addSystem(RenderSystem::createNull());
  }
};

TEST_F(NullFixture, OwnMaterialOfOneCopyLeavesTheTemplateSharedByTheOthers) {
  auto shared = Material::create(Vec4{0.2f, 0.4f, 0.6f, 1.0f});
  Template car{"Car", [shared](GameObject& root) { root.addComponent<MeshRenderer>(Mesh::box(Vec3{1.0f}), shared); }};
  auto& a = engine.world().instantiate(car, Vec3{0.0f}, Quat{1, 0, 0, 0});
  auto& b = engine.world().instantiate(car, Vec3{5.0f}, Quat{1, 0, 0, 0});
  auto burnt = Texture::fromPixels(1, 1, {10, 10, 10, 255});
  a.getComponent<MeshRenderer>()->material().setMainTexture(burnt);
  a.getComponent<MeshRenderer>()->material().setColor(Vec4{1.0f, 0.0f, 0.0f, 1.0f});
  EXPECT_EQ(a.getComponent<MeshRenderer>()->sharedMaterial()->mainTexture(), burnt);
  EXPECT_EQ(b.getComponent<MeshRenderer>()->sharedMaterial(), shared);
  EXPECT_EQ(shared->mainTexture(), nullptr);
  EXPECT_EQ(shared->color(), (Vec4{0.2f, 0.4f, 0.6f, 1.0f}));
  // A second access keeps the same own copy.
  EXPECT_EQ(&a.getComponent<MeshRenderer>()->material(), a.getComponent<MeshRenderer>()->sharedMaterial().get());
}

TEST_F(NullFixture, WorldToScreenMatchesHandComputedPoints) {
  auto& object = engine.world().create("Camera");
  auto& cam = object.addComponent<Camera>();
  object.transform().setPosition(Vec3{0.0f, 0.0f, -10.0f});
  cam.setFieldOfView(90.0f);  // tan(45°) = 1: at distance d the half-height is d
  struct Case {
    Vec3 world;
    Vec3 screen;
  };
  // Aspect 2: half-width 2d. x right, y up, origin lower-left.
  const Case perspective[] = {
      {{0, 0, 0}, {500, 250, 10}},
      {{10, 5, 0}, {750, 375, 10}},  // x = 10 of a half-width 20, y = 5 of a half-height 10
      {{-20, -10, 0}, {0, 0, 10}},
      {{2, 1, -20}, {450, 225, -10}},  // behind: mirrored through the centre, distance negative
  };
  for (const Case& c : perspective) {
    Vec3 s = cam.worldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2) << c.world.x;
    EXPECT_NEAR(s.y, c.screen.y, 1e-2) << c.world.y;
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
  }
  cam.setOrthographic(true);
  cam.setOrthographicSize(5.0f);  // half-height 5, half-width 10
  const Case ortho[] = {{{0, 0, 0}, {500, 250, 10}}, {{5, 2.5f, 30}, {750, 375, 40}}, {{-10, -5, -20}, {0, 0, -10}}};
  for (const Case& c : ortho) {
    Vec3 s = cam.worldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.screen.x, 1e-2);
    EXPECT_NEAR(s.y, c.screen.y, 1e-2);
    EXPECT_NEAR(s.z, c.screen.z, 1e-4);
  }
  // Turned to look down the x axis, the distance follows the view direction.
  object.transform().setRotation(AngleAxis(90.0f, kUp));
  EXPECT_NEAR(cam.worldToScreenPoint(Vec3{3.0f, 0.0f, -10.0f}).z, 3.0f, 1e-4);
  EXPECT_EQ(Camera::main(), &cam);
}

TEST_F(NullFixture, EmittedParticlesLiveTheirLifetimeThenDie) {
  auto& object = engine.world().create("Smoke");
  auto& smoke = object.addComponent<ParticleSystem>();
  smoke.settings.lifetime = 0.5f;
  smoke.stop();
  smoke.emit(10);
  EXPECT_EQ(smoke.particleCount(), 10);
  engine.run(20);  // 0.33 s
  EXPECT_EQ(smoke.particleCount(), 10);
  engine.run(12);  // 0.53 s
  EXPECT_EQ(smoke.particleCount(), 0);
  EXPECT_FALSE(smoke.isPlaying());
  // Paused, particles stay as they are.
  smoke.emit(3);
  Time::setScale(0.0f);
  engine.run(60);
  EXPECT_EQ(smoke.particleCount(), 3);
  Time::setScale(1.0f);
  smoke.settings.emissionRate = 60.0f;
  smoke.play();
  engine.run(60);
  EXPECT_GT(smoke.particleCount(), 20);
  EXPECT_LE(smoke.particleCount(), 31);
}

TEST_F(NullFixture, TrailKeepsItsPointsAfterItsTransformIsDetached) {
  auto& car = engine.world().create("Car");
  auto& holder = engine.world().create("Skid Trails - Detached");
  auto& mark = engine.world().create("Skid", &car.transform());
  auto& trail = mark.addComponent<TrailRenderer>();
  trail.time = 10.0f;
  for (int i = 0; i < 30; ++i) {
    car.transform().setPosition(Vec3{0.0f, 0.0f, 0.2f * static_cast<float>(i)});
    engine.frame(1.0f / 60.0f);
  }
  int laid = trail.pointCount();
  EXPECT_GE(laid, 29);
  Vec3 last = trail.points().back().position;
  mark.transform().setParent(&holder.transform(), true);
  for (int i = 30; i < 60; ++i) {
    car.transform().setPosition(Vec3{0.0f, 0.0f, 0.2f * static_cast<float>(i)});
    engine.frame(1.0f / 60.0f);
  }
  EXPECT_EQ(trail.pointCount(), laid);
  EXPECT_EQ(trail.points().back().position, last);
  engine.run(600);                   // past the points' lifetime
  EXPECT_EQ(trail.pointCount(), 1);  // only where it now stands
}

TEST_F(NullFixture, BuildersMakeClosedPartsAndMergeWithColours) {
  auto box = Mesh::box(Vec3{2.0f, 1.0f, 4.0f});
  EXPECT_EQ(box->indices().size(), 36u);
  EXPECT_EQ(box->boundsMax(), (Vec3{1.0f, 0.5f, 2.0f}));
  MeshBuilder car;
  car.add(*box, Vec3{0.0f}, Quat{1, 0, 0, 0}, Vec3{1.0f}, Vec4{1, 0, 0, 1})
      .add(*Mesh::cylinder(0.4f, 0.3f, 8), Vec3{1.0f, -0.5f, 1.5f}, AngleAxis(90.0f, kForward))
      .add(*Mesh::wedge(Vec3{2.0f, 0.5f, 1.0f}), Vec3{0.0f, 0.75f, 0.0f});
  auto merged = car.build();
  EXPECT_EQ(merged->vertices().front().color, (Vec4{1, 0, 0, 1}));
  EXPECT_EQ(merged->indices().size(), 36u + 8u * 12u + 24u);
  // Every face winds with its normal outward.
  for (const MeshPtr& m : {merged, Mesh::plane(Vec2{3.0f}), Mesh::quad()}) {
    const auto& v = m->vertices();
    const auto& idx = m->indices();
    for (size_t i = 0; i < idx.size(); i += 3) {
      Vec3 n = glm::cross(v[idx[i + 1]].position - v[idx[i]].position, v[idx[i + 2]].position - v[idx[i]].position);
      EXPECT_GT(glm::dot(n, v[idx[i]].normal), 0.0f);
    }
  }
  Mesh bad({Vertex{}}, {0, 0, 5});
  EXPECT_TRUE(bad.indices().empty());
}

}  // namespace
}  // namespace engine
