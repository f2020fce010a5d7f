#include "engine/core/Engine.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
Engine* gCurrent = nullptr;
}

namespace detail {
int NextSystemSlot() {
  static int next = 0;
  return next++;
}
double GameClock() { return gCurrent ? gCurrent->time().frameTime : 0.0; }
}  // namespace detail

Engine::Engine(uint64_t seed) : previous_(gCurrent), random_(seed), prefs_(std::make_unique<MemoryPreferenceStore>()) {
  gCurrent = this;
  world_ = std::make_unique<World>();
}

Engine::~Engine() {
  world_.reset();  // scripts' OnDestroy may still reach the layers
  systemSlots_.clear();
  systems_.clear();
  gCurrent = previous_;
}

Engine& Engine::current() {
  assert(gCurrent && "no engine is running");
  return *gCurrent;
}

bool Engine::exists() { return gCurrent != nullptr; }

void Engine::frame(float realDelta) {
  time_.unscaledDelta = realDelta;
  time_.unscaledTime += realDelta;
  for (auto& s : systems_) s->unscaledFrame(realDelta);
  if (suspended_) {
    suspendedFrame();
    return;
  }
  float dt = std::min(realDelta, kMaxFrameDelta) * time_.scale;
  time_.delta = dt;
  time_.frameTime += dt;
  time_.sinceSceneLoad += dt;

  physicsSteps();

  World& w = *world_;
  w.runStarts();
  w.dispatchFrame();
  w.flushRemovals();
  if (dt > 0.0f) {
    // At time scale 0 nothing that counts game time advances.
    w.scheduler().runDue(time_.frameTime);
    w.flushRemovals();
    w.runDelayedRemovals(time_.frameTime);
    w.runRoutines(time_.frameTime);
    w.flushRemovals();
  }
  for (auto& s : systems_) s->frame(dt);
  w.flushRemovals();
  w.runStarts();
  w.dispatchLateFrame();
  w.flushRemovals();
  for (auto& s : systems_) s->lateFrame(dt, physicsAlpha());
  ++time_.frames;
  applyPendingScene();
}

void Engine::suspendedFrame() {
  time_.delta = 0.0f;
  for (auto& s : systems_) s->lateFrame(0.0f, physicsAlpha());
  ++time_.frames;
}

float Engine::physicsAlpha() const {
  float alpha = static_cast<float>((time_.frameTime - time_.physicsTime) / GameTime::kPhysicsStep);
  return std::clamp(alpha, 0.0f, 1.0f);
}

void Engine::physicsSteps() {
  World& w = *world_;
  const double step = GameTime::kPhysicsStep;
  int steps = 0;
  while (time_.physicsTime + step <= time_.frameTime + 1e-9 && steps < kMaxPhysicsStepsPerFrame) {
    time_.physicsTime += step;
    time_.inPhysicsStep = true;
    w.runStarts();
    w.dispatchPhysicsStep();
    w.flushRemovals();
    for (auto& s : systems_) s->physicsStep(static_cast<float>(step));
    w.flushRemovals();
    time_.inPhysicsStep = false;
    ++time_.physicsSteps;
    ++steps;
  }
  // A frame that fell too far behind drops the backlog instead of spiralling.
  if (time_.physicsTime + step <= time_.frameTime) time_.physicsTime = time_.frameTime;
}

void Engine::run(int count, float delta) {
  for (int i = 0; i < count; ++i) frame(delta);
}

void Engine::loadSceneNow(int index) {
  pendingScene_ = index;
  applyPendingScene();
}

void Engine::applyPendingScene() {
  if (pendingScene_ < 0) return;
  int index = std::exchange(pendingScene_, -1);
  world_->unloadScene();
  for (auto& s : systems_) s->sceneUnloaded();
  time_.sinceSceneLoad = 0.0;
  currentScene_ = index;
  auto it = scenes_.find(index);
  if (it == scenes_.end()) return;
  World::BuildScope scope(*world_);
  it->second(*world_);
}

GameObject& Objects::Instantiate(const Template& tpl, Vec3 position, Quat rotation) {
  return Engine::current().world().instantiate(tpl, position, rotation);
}

GameObject& Objects::Create(std::string name) { return Engine::current().world().create(std::move(name)); }

float Time::delta() {
  const GameTime& t = Engine::current().time();
  return t.inPhysicsStep ? GameTime::kPhysicsStep : t.delta;
}
double Time::now() {
  const GameTime& t = Engine::current().time();
  return t.inPhysicsStep ? t.physicsTime : t.frameTime;
}
float Time::scale() { return Engine::current().time().scale; }
void Time::setScale(float scale) { Engine::current().time().scale = std::max(scale, 0.0f); }
double Time::sinceSceneLoad() { return Engine::current().time().sinceSceneLoad; }
float Time::unscaledDelta() { return Engine::current().time().unscaledDelta; }
double Time::unscaledNow() { return Engine::current().time().unscaledTime; }
uint64_t Time::frameCount() { return Engine::current().time().frames; }

}  // namespace engine
