/*
 * Runs one engine for 60 frames, suspends it for 120 and resumes it for a single frame, comparing
 * counters across the pause. Ticker counts what a script receives, Layer counts what an engine
 * system receives, and Starter shows when the scripts of a scene loaded during the pause begin.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"

using engine::Engine;

namespace {

struct Ticker : engine::Behaviour {
  int frames = 0, steps = 0, calls = 0;
  void OnStart() override { invokeEvery<&Ticker::Call>(0.1f, 0.1f); }
  void OnFrame() override { ++frames; }
  void OnPhysicsStep() override { ++steps; }
  void Call() { ++calls; }
};

struct Starter : engine::Behaviour {
  // Static because the scene's builder creates the object and the test holds no reference to it;
  // the test zeroes it before running.
  static inline int starts = 0;
  void OnStart() override { ++starts; }
};

struct Layer : engine::System {
  int unscaled = 0, frames = 0, draws = 0;
  // Starts at a value no frame delta takes, so a final 0 proves that lateFrame was handed zero.
  float lastDrawDelta = -1.0f;
  void unscaledFrame(float) override { ++unscaled; }
  void frame(float) override { ++frames; }
  void lateFrame(float dt, float) override {
    ++draws;
    lastDrawDelta = dt;
  }
};

TEST(Suspend, OnlyUnscaledTimeAndDrawingRunThenTheGameGoesOnWithoutCatchingUp) {
  Engine engine;
  engine.registerScene(1, [](engine::World& w) { w.create("menu").addComponent<Starter>(); });
  Layer& layer = engine.addSystem(std::make_unique<Layer>());
  engine::GameObject& kept = engine.world().create("ticker");
  // The load replaces the scene, and ticker is still read afterwards, so its object has to survive
  // it.
  engine.world().keepAcrossLoads(kept);
  Ticker& ticker = kept.addComponent<Ticker>();
  Starter::starts = 0;
  engine.run(60);
  int frames = ticker.frames, steps = ticker.steps, calls = ticker.calls;
  double gameTime = engine.time().frameTime, unscaled = engine.time().unscaledTime;
  uint64_t physicsSteps = engine.time().physicsSteps;

  engine::Scenes::Load(1);
  engine.setSuspended(true);
  engine.run(120);
  EXPECT_EQ(ticker.frames, frames);
  EXPECT_EQ(ticker.steps, steps);
  EXPECT_EQ(ticker.calls, calls);
  EXPECT_EQ(engine.time().frameTime, gameTime);
  EXPECT_EQ(engine.time().physicsSteps, physicsSteps);
  EXPECT_EQ(engine::Time::delta(), 0.0f);
  EXPECT_NEAR(engine.time().unscaledTime - unscaled, 2.0, 1e-4);
  EXPECT_EQ(engine::Time::scale(), 1.0f);
  // The load asked for as the ad came up is made, so the ad covers the scene the player goes to;
  // that scene's scripts start once the game goes on.
  EXPECT_EQ(engine.currentScene(), 1);
  EXPECT_EQ(Starter::starts, 0);
  // 60 running frames and 120 suspended ones make 180; Layer::frames stays at the first 60.
  EXPECT_EQ(layer.unscaled, 180);
  EXPECT_EQ(layer.frames, 60);
  EXPECT_EQ(layer.draws, 180);
  EXPECT_EQ(layer.lastDrawDelta, 0.0f);

  engine.setSuspended(false);
  engine.frame(1.0f / 60.0f);
  EXPECT_NEAR(engine.time().frameTime - gameTime, 1.0 / 60.0, 1e-6);
  EXPECT_LE(engine.time().physicsSteps - physicsSteps, 1u) << "the suspended time is not made up for";
  EXPECT_EQ(Starter::starts, 1);
}

}  // namespace
