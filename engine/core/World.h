#pragma once
// Every live object, the order of the engine's calls to them, and their removal.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Routine.h"
#include "engine/core/Schedule.h"
#include "engine/core/Scratch.h"
#include "engine/core/Template.h"

namespace engine {

class World {
 public:
  /// A world whose objects take their ids from `ids` (the engine's table, which outlives it).
  explicit World(ObjectTable& ids);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// A new empty object; its components get their creation call as they are added (or at the end
  /// of the enclosing build, see BuildScope).
  GameObject& create(std::string name, Transform* parent = nullptr);
  /// A copy of a template at a world position and rotation.
  GameObject& instantiate(const Template& tpl, Vec3 position, Quat rotation, Transform* parent = nullptr);
  /// Removes the object and its children once the callbacks that are running have all run.
  void destroy(GameObject& object);
  /// Removes the object after `delay` seconds of game time.
  void destroy(GameObject& object, float delay);
  /// The object (a root) survives scene loads.
  void keepAcrossLoads(GameObject& object);

  /// The first active object with this tag, in creation order.
  GameObject* findWithTag(std::string_view tag) const;
  /// Appends every active object with this tag to `out`, in creation order (`out` is not cleared).
  void findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  GameObject* findByName(std::string_view name) const;
  /// The first enabled component of type T on an active object.
  template <class T>
  T* findComponent() const;
  size_t objectCount() const { return liveCount_; }

  /// While a build scope is open, creation calls wait until the outermost scope closes, so a
  /// template's or scene's values are all set before any script sees them.
  class BuildScope {
   public:
    explicit BuildScope(World& w) : world_(w) { ++world_.buildDepth_; }
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };

  // Driven by the engine's frame, in this order.
  void runStarts();
  void dispatchPhysicsStep();
  void dispatchFrame();
  void dispatchLateFrame();
  void runRoutines(double now);
  void runDelayedRemovals(double now);
  /// Carries out the removals asked for since the last flush.
  void flushRemovals();
  /// Removes every object that is not kept across loads, at once.
  void unloadScene();

  void addRoutine(Behaviour& owner, Routine routine);
  void stopRoutines(const Behaviour& owner);
  size_t routineCount() const { return routines_.size(); }
  Scheduler& scheduler() { return scheduler_; }

  // Called by GameObject and Transform.
  void onAttached(GameObject& object, Component& component, Behaviour* behaviour, unsigned hooks);
  void onActiveChanged(GameObject& object);
  void onRetagging(GameObject& object);
  void onTagged(GameObject& object);
  void onReparented(GameObject& object);
  void onEnabledChanged(Component& component);

 private:
  struct RoutineEntry {
    Routine::Handle handle;
    Behaviour* owner;
    ObjectId ownerId;
    uint64_t lastResumeFrame;
  };
  struct DelayedRemoval {
    GameObject* object;
    ObjectId id;
    double due;
  };

  void activate(Component& c);
  void refreshActive(GameObject& object, bool parentActive);
  void markSubtree(GameObject& object);
  void removeNow(const std::vector<GameObject*>& doomed);
  void destroyRoutine(size_t index);
  void resume(size_t index);
  template <class F>
  void dispatch(std::vector<Behaviour*>& list, F&& call);

  const std::vector<GameObject*>* taggedWith(std::string_view tag) const;

  ObjectTable& ids_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every live object, oldest first
  // The same objects by tag, each list oldest first, so a tag search reads only its own objects.
  std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;
  size_t liveCount_ = 0;
  Scheduler scheduler_;
  uint64_t routineFrame_ = 0;
  Routine::Handle running_;
  bool runningStopped_ = false;
  uint64_t nextOrder_ = 1;
  int buildDepth_ = 0;
  std::vector<Component*> pendingCreate_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<Behaviour*> onFrame_, onPhysics_, onLate_;
  std::vector<ObjectId> pendingRemoval_;
  std::vector<DelayedRemoval> delayedRemovals_;
  std::vector<RoutineEntry> routines_;
  Scratch<Component*> creating_;
  Scratch<GameObject*> removing_;
};

template <class T>
T* World::findComponent() const {
  for (const auto& o : objects_) {
    if (!o->activeInHierarchy() || o->pendingRemoval()) continue;
    if (T* c = o->getComponent<T>(); c && c->enabled()) return c;
  }
  return nullptr;
}

}  // namespace engine
