#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace engine {

namespace {
// The one process-wide link to the engines: the newest (each remembers the one made before it),
// the one a Scope made current, and which of the two is current, with its table of references
// (checked so often that it is kept at hand). Everything else an engine has is its own.
Engine* gNewest = nullptr;
Engine* gScoped = nullptr;
Engine* gCurrent = nullptr;
const ObjectTable kNoObjects;  // while no engine exists every reference reads empty
const ObjectTable* gCurrentIds = &kNoObjects;
}  // namespace

namespace detail {
void FailCheck(const char* what) {
  std::fprintf(stderr, "siren-city: %s\n", what);
  std::abort();
}
int NextSystemSlot() {
  static int next = 0;
  return next++;
}
int NextStateSlot() {
  static int next = 0;
  return next++;
}
double GameClock() { return Engine::exists() ? Engine::current().time().frameTime : 0.0; }
bool IsAlive(ObjectId id) {
#if SIREN_CHECKS
  if (gCurrent) gCurrent->checkThread();
#endif
  return gCurrentIds->alive(id);
}
}  // namespace detail

Engine::Engine(uint64_t seed) : older_(gNewest), random_(seed), prefs_(std::make_unique<MemoryPreferenceStore>()) {
  if (older_) older_->checkThread();  // every engine lives on the one main thread
  gNewest = this;
  chooseCurrent();
  world_ = std::make_unique<World>(ids_);
  time_.startedAt = static_cast<int64_t>(std::time(nullptr));
}

Engine::~Engine() {
  {
    Scope teardown(*this);
    world_.reset();  // scripts' OnDestroy may still reach the layers
    systemSlots_.clear();
    systems_.clear();
  }
#if SIREN_CHECKS
  if (gScoped == this) detail::FailCheck("an engine was destroyed while a scope had made it current");
#endif
  leaveChain();
  chooseCurrent();
  for (auto it = states_.rbegin(); it != states_.rend(); ++it) {
    if (it->object) it->destroy(it->object);
  }
}

// Engines may go in any order: one destroyed before a newer one is taken out of the chain.
void Engine::leaveChain() {
  if (gNewest == this) {
    gNewest = older_;
    return;
  }
  for (Engine* e = gNewest; e; e = e->older_) {
    if (e->older_ == this) {
      e->older_ = older_;
      return;
    }
  }
}

void Engine::chooseCurrent() {
  gCurrent = gScoped ? gScoped : gNewest;
  gCurrentIds = gCurrent ? &gCurrent->ids_ : &kNoObjects;
}

Engine& Engine::current() {
  Engine* engine = gCurrent;
#if SIREN_CHECKS
  if (!engine) detail::FailCheck("no engine is running");
#endif
  engine->checkThread();
  return *engine;
}

bool Engine::exists() {
  const Engine* engine = gCurrent;
  if (engine) engine->checkThread();
  return engine != nullptr;
}

Engine::Scope::Scope(Engine& engine) : outer_(gScoped) {
  engine.checkThread();
  gScoped = &engine;
  chooseCurrent();
}

Engine::Scope::~Scope() {
  gScoped = outer_;
  chooseCurrent();
}

Engine::State& Engine::newState(size_t slot) {
  if (slot >= states_.size()) states_.resize(slot + 1);
  return states_[slot];
}

void Engine::frame(float realDelta) {
  Scope running(*this);
  time_.unscaledDelta = realDelta;
  time_.unscaledTime += realDelta;
  for (auto& s : systems_) s->unscaledFrame(realDelta);
  if (suspended_) {
    // A scene asked for in the frame an ad covered the game is the one the ad shows over: the
    // player sees the card over where they were going, not over where they were.
    applyPendingScene();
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

void Engine::redraw() {
  Scope drawing(*this);
  for (auto& s : systems_) s->lateFrame(0.0f, physicsAlpha());
}

void Engine::run(int count, float delta) {
  for (int i = 0; i < count; ++i) frame(delta);
}

void Engine::loadSceneNow(int index) {
  Scope loading(*this);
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
  for (auto& s : systems_) s->sceneLoading(index);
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
int64_t Time::wallClock() {
  const GameTime& t = Engine::current().time();
  return t.startedAt + static_cast<int64_t>(t.unscaledTime);
}

}  // namespace engine
