/*
 * Takes objects from creation to removal and calls their behaviours from one list per hook.
 * Attaching a component puts it on these lists and activates it, or leaves that to the outermost
 * BuildScope. Asking for a removal only marks a subtree; flushRemovals later collects what is
 * marked, and removeNow makes the last callbacks and frees it. The lists hold plain pointers, so
 * an object must leave them all before it is freed. Callbacks may create, destroy or start
 * routines at any point, which is why loops go by index and requests are queued.
 */
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

namespace detail {
ObjectId IdOf(const GameObject& object) { return object.id(); }
ObjectId IdOfComponentOwner(const Component& component) { return component.gameObject().id(); }
ObjectId IdOfTransformOwner(const Transform& transform) { return transform.gameObject().id(); }
}  // namespace detail

// Bullets and effects wait out their lifetimes here: room for far more than a chase keeps alive
// at once, so a burst never grows the list in the middle of a game.
constexpr size_t kDelayedRemovalRoom = 1024;

World::World(ObjectTable& ids) : ids_(ids) { delayedRemovals_.reserve(kDelayedRemovalRoom); }

World::~World() {
  for (auto& o : objects_) o->doomed_ = true;
  std::vector<GameObject*> all;
  for (auto& o : objects_) all.push_back(o.get());
  removeNow(all);
  for (RoutineEntry& r : routines_) {
    if (r.handle) r.handle.destroy();
  }
}

GameObject& World::create(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), ids_.allocate()));
  GameObject& object = *objects_.back();
  ++liveCount_;
  onTagged(object);
  if (parent) {
    // Keeps the local placement and, through onReparented, takes over the parent's active state.
    object.transform().setParent(parent, false);
  }
  return object;
}

GameObject& World::instantiate(const Template& tpl, Vec3 position, Quat rotation, Transform* parent) {
  BuildScope scope(*this);
  GameObject& root = create(tpl.name, parent);
  root.transform().setPositionAndRotation(position, rotation);
  if (tpl.build) tpl.build(root);
  return root;
}

// Swapping the waiting list out first lets a creation call open a build scope of its own without
// disturbing this loop. A component on an inactive object is passed over here; refreshActive makes
// its creation call once the object becomes active.
World::BuildScope::~BuildScope() {
  if (--world_.buildDepth_ > 0) return;
  auto pending = world_.creating_.borrow();
  pending->swap(world_.pendingCreate_);
  for (Component* c : *pending) {
    if (c->owner_->activeInHierarchy() && !c->owner_->doomed_) world_.activate(*c);
  }
}

void World::onAttached(GameObject& object, Component& component, Behaviour* behaviour, unsigned hooks) {
  component.order_ = nextOrder_++;
  if (behaviour) {
    // Queued even when the object is inactive or the component disabled: runStarts keeps it
    // waiting until it can start.
    pendingStart_.push_back(behaviour);
    if (hooks & detail::kFrameHook) onFrame_.push_back(behaviour);
    if (hooks & detail::kPhysicsHook) onPhysics_.push_back(behaviour);
    if (hooks & detail::kLateHook) onLate_.push_back(behaviour);
  }
  if (buildDepth_ > 0) {
    pendingCreate_.push_back(&component);
  } else if (object.activeInHierarchy()) {
    activate(component);
  }
}

// OnCreate runs once, even for a disabled component. Its effects are checked afterwards, since it
// may have disabled the component or deactivated the object. Both flags are set before their
// callbacks, so a callback that leads back here does not run twice, and live_ pairs every
// OnDisable with an earlier OnEnable.
void World::activate(Component& c) {
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  if (c.enabled_ && !c.live_ && c.owner_->activeInHierarchy()) {
    c.live_ = true;
    c.OnEnable();
  }
}

void World::onEnabledChanged(Component& c) {
  // During a build nothing is called; the closing scope goes by the value enabled_ has then.
  if (!c.owner_->activeInHierarchy() || buildDepth_ > 0) return;
  if (c.enabled_) {
    activate(c);
  } else if (c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
}

void World::onActiveChanged(GameObject& object) {
  Transform* parent = object.transform().parent();
  refreshActive(object, parent ? parent->gameObject().activeInHierarchy() : true);
}

void World::onReparented(GameObject& object) { onActiveChanged(object); }

// An object is active only if its own flag and all its ancestors' flags are set. A child under a
// deactivated parent keeps its own flag, so it comes back with the parent. Inside a build only the
// flags change and routines stop; the callbacks are left out.
void World::refreshActive(GameObject& object, bool parentActive) {
  bool active = parentActive && object.activeSelf_;
  if (active != object.activeInHierarchy_) {
    object.activeInHierarchy_ = active;
    if (buildDepth_ == 0) {
      for (auto& c : object.components_) {
        if (active) {
          activate(*c);
        } else if (c->live_) {
          c->live_ = false;
          c->OnDisable();
        }
      }
    }
    if (!active) {
      for (auto& c : object.components_) {
        if (auto* b = ComponentCast<Behaviour>(c.get())) stopRoutines(*b);
      }
    }
  }
  for (size_t i = 0; i < object.transform().childCount(); ++i) {
    refreshActive(object.transform().child(i).gameObject(), active);
  }
}

void World::destroy(GameObject& object) {
  // The mark is never taken back, so asking again does nothing.
  if (object.pendingRemoval_) return;
  markSubtree(object);
  pendingRemoval_.push_back(object.id());
}

void World::destroy(GameObject& object, float delay) {
  // The id tells later whether the pointer may still be used. Until it is due, the object is not
  // marked and searches still find it.
  delayedRemovals_.push_back({&object, object.id(), detail::GameClock() + delay});
}

// Set on the root because unloadScene looks only at roots.
void World::keepAcrossLoads(GameObject& object) { object.transform().root().gameObject().keptAcrossLoads_ = true; }

void World::markSubtree(GameObject& object) {
  object.pendingRemoval_ = true;
  for (size_t i = 0; i < object.transform().childCount(); ++i) markSubtree(object.transform().child(i).gameObject());
}

const std::vector<GameObject*>* World::taggedWith(std::string_view tag) const {
  auto found = tagged_.find(tag);
  return found == tagged_.end() ? nullptr : &found->second;
}

GameObject* World::findWithTag(std::string_view tag) const {
  if (const std::vector<GameObject*>* list = taggedWith(tag)) {
    for (GameObject* o : *list) {
      if (o->activeInHierarchy() && !o->pendingRemoval()) return o;
    }
  }
  return nullptr;
}

void World::findAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  if (const std::vector<GameObject*>* list = taggedWith(tag)) {
    for (GameObject* o : *list) {
      if (o->activeInHierarchy() && !o->pendingRemoval()) out.push_back(o);
    }
  }
}

// Must run while the object still has its old tag, and onTagged once it has the new one.
void World::onRetagging(GameObject& object) {
  auto found = tagged_.find(object.tag());
  if (found != tagged_.end()) std::erase(found->second, &object);
}

// Generations grow with every object made, so they give the creation order a scan of objects_ sees.
void World::onTagged(GameObject& object) {
  // With generations 3, 7 and 12 in the list, an object of generation 9 goes in before 12.
  std::vector<GameObject*>& list = tagged_[object.tag()];
  auto younger =
      std::upper_bound(list.begin(), list.end(), object.id().generation,
                       [](uint32_t generation, const GameObject* o) { return generation < o->id().generation; });
  list.insert(younger, &object);
}

GameObject* World::findByName(std::string_view name) const {
  for (const auto& o : objects_) {
    if (o->activeInHierarchy() && !o->pendingRemoval() && o->name() == name) return o.get();
  }
  return nullptr;
}

// Starts what can start and moves the rest to the front. With A, B and C waiting and B disabled, A
// and C start, B moves to slot 0, and slots 1 and 2 are erased.
void World::runStarts() {
  size_t n = pendingStart_.size();
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = pendingStart_[i];
    if (b->created_ && b->isActiveAndEnabled() && !b->started_) {
      b->started_ = true;
      b->OnStart();
    }
    if (!b->started_) pendingStart_[kept++] = b;
  }
  // Behaviours added by the starts above were appended after n.
  pendingStart_.erase(pendingStart_.begin() + static_cast<long>(kept), pendingStart_.begin() + static_cast<long>(n));
}

template <class F>
void World::dispatch(std::vector<Behaviour*>& list, F&& call) {
  // The size is read again each time, as a call may attach behaviours. Those are passed over until
  // runStarts has started them.
  for (size_t i = 0; i < list.size(); ++i) {
    Behaviour* b = list[i];
    if (b->started_ && b->isActiveAndEnabled()) call(*b);
  }
}

void World::dispatchPhysicsStep() {
  dispatch(onPhysics_, [](Behaviour& b) { b.OnPhysicsStep(); });
}
void World::dispatchFrame() {
  dispatch(onFrame_, [](Behaviour& b) { b.OnFrame(); });
}
void World::dispatchLateFrame() {
  dispatch(onLate_, [](Behaviour& b) { b.OnLateFrame(); });
}

void World::runDelayedRemovals(double now) {
  auto due = removing_.borrow();
  std::erase_if(delayedRemovals_, [&](const DelayedRemoval& r) {
    if (!detail::IsAlive(r.id)) return true;
    if (r.due > now) return false;
    due->push_back(r.object);
    return true;
  });
  for (GameObject* o : *due) destroy(*o);
}

void World::flushRemovals() {
  while (!pendingRemoval_.empty()) {
    // Removals asked for by the callbacks below come round in the next pass.
    pendingRemoval_.clear();
    auto doomed = removing_.borrow();
    // The scan also finds marked children, which have no entry of their own in pendingRemoval_,
    // and yields the objects oldest first.
    for (const auto& o : objects_) {
      if (o->pendingRemoval_ && !o->doomed_ && detail::IsAlive(o->id())) {
        o->doomed_ = true;
        doomed->push_back(o.get());
      }
    }
    removeNow(*doomed);
  }
}

void World::removeNow(const std::vector<GameObject*>& doomed) {
  if (doomed.empty()) return;
  // Every OnDisable runs before the first OnDestroy, while all the doomed objects still exist.
  for (GameObject* o : doomed) {
    for (auto& c : o->components_) {
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* o : doomed) {
    for (auto& c : o->components_) {
      if (c->created_) c->OnDestroy();
      if (auto* b = ComponentCast<Behaviour>(c.get())) {
        scheduler_.cancelAll(*b);
        stopRoutines(*b);
      }
    }
  }
  // This test reads the owner through the component, so the lists are purged before objects_ frees
  // anything.
  auto dying = [](Component* c) { return c->owner_->doomed_; };
  std::erase_if(pendingStart_, dying);
  std::erase_if(pendingCreate_, dying);
  std::erase_if(onFrame_, dying);
  std::erase_if(onPhysics_, dying);
  std::erase_if(onLate_, dying);
  for (GameObject* o : doomed) {
    Transform* parent = o->transform().parent_;
    // Only a surviving parent needs its child list corrected.
    if (parent && !parent->gameObject().doomed_) std::erase(parent->children_, &o->transform());
    ids_.release(o->id());
  }
  liveCount_ -= doomed.size();
  for (auto& [tag, list] : tagged_) std::erase_if(list, [](const GameObject* o) { return o->doomed_; });
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->doomed_; });
}

void World::unloadScene() {
  flushRemovals();
  for (auto& o : objects_) {
    if (o->transform().parent() == nullptr && !o->keptAcrossLoads_) destroy(*o);
  }
  delayedRemovals_.clear();
  flushRemovals();
}

void World::addRoutine(Behaviour& owner, Routine routine) {
  // The World owns the coroutine from here on. On an inactive object it is destroyed without
  // running; otherwise its first part runs before this returns.
  Routine::Handle h = routine.release();
  if (!owner.gameObject().activeInHierarchy()) {
    h.destroy();
    return;
  }
  routines_.push_back({h, &owner, owner.gameObject().id(), routineFrame_});
  resume(routines_.size() - 1);
}

// Stopped entries stay in place, empty, until runRoutines sweeps them, so an index held by resume
// stays valid.
void World::stopRoutines(const Behaviour& owner) {
  for (RoutineEntry& r : routines_) {
    if (r.owner == &owner && r.handle) destroyRoutine(static_cast<size_t>(&r - routines_.data()));
  }
}

void World::destroyRoutine(size_t index) {
  RoutineEntry& r = routines_[index];
  Routine::Handle h = std::exchange(r.handle, {});
  r.owner = nullptr;
  if (!h) return;
  // A routine that stops itself (or deactivates its own object) is still on the stack.
  if (h == running_) {
    runningStopped_ = true;
  } else {
    h.destroy();
  }
}

void World::resume(size_t index) {
  Routine::Handle h = routines_[index].handle;
  routines_[index].lastResumeFrame = routineFrame_;
  // A routine may start another, which nests this call; the outer routine's handle and stop flag
  // are saved and put back.
  Routine::Handle outer = std::exchange(running_, h);
  bool outerStopped = std::exchange(runningStopped_, false);
  h.resume();  // may start or stop routines, so the vector is indexed again afterwards
  // Must come before destroyRoutine, which would otherwise take the finished routine for a running
  // one and only set the flag.
  running_ = outer;
  if (std::exchange(runningStopped_, outerStopped)) {
    h.destroy();
  } else if (h.done()) {
    destroyRoutine(index);
  }
}

void World::runRoutines(double now) {
  ++routineFrame_;
  // Routines started during this pass have already run their first part and wait for the next
  // pass.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& r = routines_[i];
    if (!r.handle) continue;
    if (!detail::IsAlive(r.ownerId)) {
      destroyRoutine(i);
      continue;
    }
    auto& p = r.handle.promise();
    // A condition, if set, decides alone. Otherwise a next-frame wait is due at once, and a wake
    // time of 5.0 is due from now = 5.0 on.
    bool due = r.lastResumeFrame < routineFrame_ && (p.isReady ? p.isReady() : p.nextFrame || now >= p.wakeTime);
    if (!due) continue;
    // Cleared before resuming, so a wait that is over does not end the next one early.
    p.nextFrame = false;
    p.isReady = nullptr;
    resume(i);
  }
  std::erase_if(routines_, [](const RoutineEntry& r) { return !r.handle; });
}

}  // namespace engine
