#pragma once
// The engine: the world of objects, the clock, the generator, scenes, the store, the layers and
// what the layers' static facades keep for it (the screen size, the input, the listener volume).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/ObjectTable.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

using SceneBuilder = std::function<void(World&)>;

namespace detail {
int NextSystemSlot();
/// A small number per layer type, so a lookup is an index instead of a scan of casts.
template <class S>
int SystemSlot() {
  static const int slot = NextSystemSlot();
  return slot;
}
/// Stops the program, saying why: the engine was used against its rules (checked in the test and
/// debug builds).
[[noreturn]] void FailCheck(const char* what);
int NextStateSlot();
/// A small number per kind of facade state, an index into each engine's states.
template <class T>
int StateSlot() {
  static const int slot = NextStateSlot();
  return slot;
}
}  // namespace detail

class Engine {
 public:
  static constexpr int kMaxPhysicsStepsPerFrame = 5;
  static constexpr float kMaxFrameDelta = 0.1f;

  explicit Engine(uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine the static facades (Time, Objects, Screen, Input, ...) reach: the one a Scope made
  /// current (each engine is, for its frames, its scene loads and its teardown); outside every
  /// scope, the newest engine alive. Engines belong to the thread that made them: the test and
  /// debug builds stop when another thread (a worker of the thread pool) asks.
  static Engine& current();
  /// Whether there is an engine to be current.
  static bool exists();

  /// Makes an engine current until the scope closes, then the one before it again: for setting up
  /// or reading an engine that is not the newest, or running it beside another.
  class Scope {
   public:
    explicit Scope(Engine& engine);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    Engine* outer_;
  };

  /// What a layer's facade keeps for this engine, one T per engine: made (value-initialised) on
  /// first use, freed with the engine after its world and layers.
  template <class T>
  T& state();

  World& world() { return *world_; }
  GameTime& time() { return time_; }
  RandomGenerator& random() { return random_; }
  PreferenceStore& prefs() { return *prefs_; }
  void setPrefs(std::unique_ptr<PreferenceStore> store) { prefs_ = std::move(store); }

  /// Plugs a layer into the frame; the engine owns it.
  template <class S>
  S& addSystem(std::unique_ptr<S> system);
  /// The layer of type S, or nullptr. Scripts and components ask for layers every frame, so the
  /// answer is kept per type until the next layer is added.
  template <class S>
  S* system() const;

  /// Registers the builder of the scene with this build index.
  void registerScene(int index, SceneBuilder builder) { scenes_[index] = std::move(builder); }
  /// Replaces the current scene at the end of the frame.
  void loadScene(int index) { pendingScene_ = index; }
  /// Replaces the current scene now (for start-up and tests).
  void loadSceneNow(int index);
  int currentScene() const { return currentScene_; }

  /// One frame of `realDelta` seconds of wall time.
  void frame(float realDelta);
  /// `count` frames of `delta` each.
  void run(int count, float delta = 1.0f / 60.0f);
  /// Draws the world as it is once more, and nothing else: no clock, input, script or layer moves
  /// on (a paused replay still needs its picture in every frame the window shows).
  void redraw();

  /// While suspended (an ad covers the game, as on a phone) a frame advances only the unscaled
  /// clock and the layers' unscaled and drawing phases: no script, scheduled call, routine or
  /// physics step runs. A scene load already asked for is carried out (the new scene is built but
  /// starts only when the suspension ends). The time scale is left as it is.
  void setSuspended(bool suspended) { suspended_ = suspended; }
  bool suspended() const { return suspended_; }

 private:
  void physicsSteps();
  void suspendedFrame();
  float physicsAlpha() const;
  void applyPendingScene();
  static void chooseCurrent();
  void leaveChain();
  void checkThread() const {
#if SIREN_CHECKS
    if (thread_ != std::this_thread::get_id()) {
      detail::FailCheck(
          "an engine's state was touched from a thread other than the one that made it (the main thread)");
    }
#endif
  }
  struct State {
    void* object = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  template <class T>
  T& makeState(size_t slot);
  State& newState(size_t slot);
  friend bool detail::IsAlive(ObjectId id);

  Engine* older_;  // the engine that was newest before this one
  const std::thread::id thread_ = std::this_thread::get_id();
  std::vector<State> states_;  // by detail::StateSlot<T>(); freed last
  ObjectTable ids_;            // outlives the world, whose scripts may check references to the end
  std::unique_ptr<World> world_;
  GameTime time_;
  RandomGenerator random_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::vector<std::unique_ptr<System>> systems_;
  struct CachedSystem {
    bool known = false;
    System* system = nullptr;
  };
  mutable std::vector<CachedSystem> systemSlots_;  // by detail::SystemSlot<S>()
  std::map<int, SceneBuilder> scenes_;
  int currentScene_ = -1;
  int pendingScene_ = -1;
  bool suspended_ = false;
};

template <class S>
S& Engine::addSystem(std::unique_ptr<S> system) {
  S& ref = *system;
  systems_.push_back(std::move(system));
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->order() < b->order(); });
  systemSlots_.clear();
  return ref;
}

template <class T>
T& Engine::state() {
  checkThread();
  const auto slot = static_cast<size_t>(detail::StateSlot<T>());
  if (slot < states_.size() && states_[slot].object) return *static_cast<T*>(states_[slot].object);
  return makeState<T>(slot);
}

// Once per engine and kind, so kept out of the callers' way.
template <class T>
[[gnu::noinline]] T& Engine::makeState(size_t slot) {
  State& entry = newState(slot);
  entry = {new T(), [](void* object) { delete static_cast<T*>(object); }};
  return *static_cast<T*>(entry.object);
}

template <class S>
S* Engine::system() const {
  const auto slot = static_cast<size_t>(detail::SystemSlot<S>());
  if (slot < systemSlots_.size() && systemSlots_[slot].known) return static_cast<S*>(systemSlots_[slot].system);
  S* found = nullptr;
  for (const auto& s : systems_) {
    if ((found = dynamic_cast<S*>(s.get()))) break;
  }
  if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1);
  systemSlots_[slot] = {true, found};
  return found;
}

/// Scripts' access to the running engine's objects and scenes.
class Objects {
 public:
  static GameObject& Instantiate(const Template& tpl, Vec3 position, Quat rotation);
  static GameObject& Create(std::string name);
  static void Destroy(GameObject& object) { Engine::current().world().destroy(object); }
  static void Destroy(GameObject& object, float delay) { Engine::current().world().destroy(object, delay); }
  static void KeepAcrossLoads(GameObject& object) { Engine::current().world().keepAcrossLoads(object); }
  static GameObject* FindWithTag(std::string_view tag) { return Engine::current().world().findWithTag(tag); }
  static void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) {
    Engine::current().world().findAllWithTag(tag, out);
  }
  static GameObject* Find(std::string_view name) { return Engine::current().world().findByName(name); }
};

class Scenes {
 public:
  static void Load(int index) { Engine::current().loadScene(index); }
  static int Current() { return Engine::current().currentScene(); }
};

}  // namespace engine
