#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/BulletMemory.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

using detail::Body;
using detail::BodyKind;
using detail::FromBt;
using detail::ToBt;

namespace {

// Before any world exists, so every block Bullet frees came from the recycler.
[[maybe_unused]] const bool kBulletMemoryRecycled = detail::RecycleBulletMemory();

/// The collider's placement in its body's frame, its own offset included.
btTransform LocalOf(const Body& body, const Collider& collider) {
  btTransform frame = FrameOf(body);
  const Transform& t = collider.transform();
  Vec3 centre = t.position() + t.rotation() * (collider.center() * LossyScale(t));
  btTransform world(ToBt(t.rotation()), ToBt(centre));
  return frame.inverse() * world;
}

// Within rounding of the identity: the frame inverse times the same pose is not exactly it.
bool NearIdentity(const btTransform& t) {
  const btMatrix3x3& m = t.getBasis();
  float off = 0.0f;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) off = std::max(off, std::fabs(m[r][c] - (r == c ? 1.0f : 0.0f)));
  }
  return off < 1e-5f && t.getOrigin().length2() < 1e-10f;
}

template <class List, class T>
void EraseValue(List& list, const T& value) {
  auto it = std::find(list.begin(), list.end(), value);
  if (it != list.end()) list.erase(it);
}

}  // namespace

Body* PhysicsWorld::Impl::nearestBody(const GameObject& object) {
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    if (RigidBody* r = t->gameObject().getComponent<RigidBody>(); r && r->body_) return r->body_;
  }
  return nullptr;
}

btTransform PlacementOf(const Body& body) {
  return body.single ? FrameOf(body) * body.compound->getChildTransform(0) : FrameOf(body);
}

btTransform FrameOf(const Body& body) {
  const Transform& t = body.owner->transform();
  Vec3 p = t.position();
  Quat q = t.rotation();
  if (body.rigid) p += q * body.rigid->centerOfMass();
  return btTransform(ToBt(q), ToBt(p));
}

PhysicsWorld::Impl::Impl() {
  matrix.fill(~0u);
  filter.matrix = &matrix;
  world.getPairCache()->setOverlapFilterCallback(&filter);
  world.setGravity(ToBt(gravity));
  // Statics never move, so only the objects that do need their bounds refreshed each step.
  world.setForceUpdateAllAabbs(false);
  // A moving body's bounds reach half its size ahead, so a car is re-sorted into the broadphase
  // every few steps instead of every step.
  broadphase.setVelocityPrediction(0.5f);
  // The solver stops once a pass changes the velocities by less than a millimetre a second in all,
  // which resting cars reach in a pass or two instead of all ten.
  world.getSolverInfo().m_leastSquaresResidualThreshold = 1e-6f;
  boxSphere.m_swapped = true;
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
}

PhysicsWorld::Impl::~Impl() {
  for (auto& b : bodies) withdraw(*b);
}

Body& PhysicsWorld::Impl::makeBody(BodyKind kind, GameObject& owner) {
  auto body = std::make_unique<Body>();
  body->kind = kind;
  body->owner = &owner;
  body->layer = owner.layer();
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, body->compound.get());
  body->object = std::make_unique<btRigidBody>(info);
  body->object->setUserPointer(body.get());
  body->object->setWorldTransform(FrameOf(*body));
  Pose pose{owner.transform().position(), owner.transform().rotation()};
  body->previous = body->current = pose;
  body->syncedPosition = pose.position;
  body->syncedRotation = pose.rotation;
  bodies.push_back(std::move(body));
  return *bodies.back();
}

void PhysicsWorld::Impl::destroyBody(Body& body) {
  withdraw(body);
  EraseValue(dynamics, &body);
  EraseValue(movingTriggers, &body);
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.get() == &body; });
  if (it != bodies.end()) bodies.erase(it);
}

void PhysicsWorld::Impl::insert(Body& body) {
  if (body.inWorld) return;
  // The pair filter decides which objects meet; group and mask are what Bullet's swept tests for
  // fast bodies read, so triggers (group 0) never stop a bullet.
  int group = body.kind == BodyKind::Trigger ? 0 : static_cast<int>(1u << body.layer);
  int mask = body.kind == BodyKind::Trigger ? 0 : static_cast<int>(matrix[body.layer]);
  world.addRigidBody(body.object.get(), group, mask);
  body.inWorld = true;
}

void PhysicsWorld::Impl::withdraw(Body& body) {
  if (!body.inWorld) return;
  world.removeRigidBody(body.object.get());
  body.inWorld = false;
}

void PhysicsWorld::Impl::addChild(Body& body, Collider& collider) {
  detail::Child child;
  child.collider = &collider;
  child.shape = MakeShape(collider, child.mesh);
  if (!child.shape) return;  // nothing to collide with, such as an empty mesh
  body.compound->addChildShape(LocalOf(body, collider), child.shape.get());
  collider.body_ = &body;
  collider.slot_ = static_cast<int>(body.children.size());
  body.children.push_back(std::move(child));
  body.massDirty = true;
  chooseShape(body);
  if (body.inWorld) world.updateSingleAabb(body.object.get());
}

void PhysicsWorld::Impl::removeChild(Body& body, Collider& collider) {
  int slot = collider.slot_;
  assert(slot >= 0 && slot < static_cast<int>(body.children.size()));
  // The compound moves its last child into the freed place; mirror that.
  body.compound->removeChildShapeByIndex(slot);
  std::swap(body.children[slot], body.children.back());
  detail::Child removed = std::move(body.children.back());  // Bullet may still hold its shape
  body.children.pop_back();
  if (slot < static_cast<int>(body.children.size())) body.children[slot].collider->slot_ = slot;
  collider.body_ = nullptr;
  collider.slot_ = -1;
  body.massDirty = true;
  chooseShape(body);
  if (body.inWorld) world.updateSingleAabb(body.object.get());
}

// A static group spans one square of this size: Bullet walks every shape of a compound for each
// body that touches it, so a whole city in one compound costs each car a hundred shapes a step.
constexpr float kStaticRegion = 64.0f;

/// The square a static collider's centre stands in, which it shares with the others there. A mesh
/// has none: it is a body of its own. Nor has a box wider than a square, since in a group its bounds
/// would stretch the group's across the city, and every car and ray would meet the group.
std::optional<int64_t> RegionOf(const Collider& collider) {
  if (collider.shape() == Collider::Shape::Mesh) return std::nullopt;
  const Transform& t = collider.transform();
  Vec3 scale = LossyScale(t);
  if (collider.shape() == Collider::Shape::Box) {
    Vec3 size = static_cast<const BoxCollider&>(collider).size() * scale;
    if (std::max(size.x, size.z) > kStaticRegion) return std::nullopt;
  }
  Vec3 centre = t.position() + t.rotation() * (collider.center() * scale);
  auto square = [](float v) { return static_cast<int64_t>(std::floor(v / kStaticRegion)); };
  return (square(centre.x) << 32) ^ (square(centre.z) & 0xffffffff);
}

Body& PhysicsWorld::Impl::staticGroupFor(Collider& collider) {
  GameObject& root = collider.transform().root().gameObject();
  int layer = collider.gameObject().layer();
  std::optional<int64_t> region = RegionOf(collider);
  if (region) {
    for (auto& b : bodies) {
      if (b->kind == BodyKind::Static && b->owner == &root && b->layer == layer && b->region == region &&
          !b->children.empty()) {
        return *b;
      }
    }
  }
  Body& b = makeBody(BodyKind::Static, root);
  b.layer = layer;
  b.region = region;
  return b;
}

// Bullet tests a compound against the city's compound at twice the cost of the box test inside it,
// so a body of one shape collides as that shape. A simulated body's shape must then sit at its
// centre of mass, the point Bullet turns it about; a static body or a volume is placed at its shape.
void PhysicsWorld::Impl::chooseShape(Body& body) {
  body.single = body.children.size() == 1 &&
                (body.kind != BodyKind::Dynamic || NearIdentity(body.compound->getChildTransform(0)));
  btCollisionShape* shape = body.single ? body.children[0].shape.get() : body.compound.get();
  if (body.object->getCollisionShape() != shape) {
    bool inWorld = body.inWorld;
    withdraw(body);  // the pairs Bullet keeps were made for the other shape
    body.object->setCollisionShape(shape);
    if (inWorld) insert(body);
  }
  if (body.kind != BodyKind::Dynamic) body.object->setWorldTransform(PlacementOf(body));
}

void PhysicsWorld::Impl::configure(Body& body) {
  withdraw(body);
  btRigidBody& o = *body.object;
  if (body.kind != BodyKind::Dynamic) {
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (body.kind == BodyKind::Trigger) {
      flags = btCollisionObject::CF_NO_CONTACT_RESPONSE |
              (body.parent ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT);
      if (body.parent) o.setActivationState(DISABLE_DEACTIVATION);
    }
    o.setCollisionFlags(flags);
    body.massDirty = false;
    insert(body);
    return;
  }
  RigidBody& r = *body.rigid;
  for (int i = 0; i < static_cast<int>(body.children.size()); ++i) {
    body.compound->updateChildTransform(i, LocalOf(body, *body.children[i].collider), false);
  }
  body.compound->recalculateLocalAabb();
  chooseShape(body);
  body.simulated = !r.isKinematic();
  btVector3 inertia(0, 0, 0);
  if (body.simulated) {
    if (body.children.empty()) {
      inertia = btVector3(1, 1, 1) * (r.mass() / 6.0f);  // a unit cube of that mass
    } else {
      body.compound->calculateLocalInertia(r.mass(), inertia);
    }
    o.setMassProps(r.mass(), inertia);
    o.setCollisionFlags(0);
    o.forceActivationState(ACTIVE_TAG);
  } else {
    o.setMassProps(0.0f, inertia);
    o.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    o.forceActivationState(DISABLE_DEACTIVATION);
  }
  o.updateInertiaTensor();
  o.setDamping(r.linearDamping(), r.angularDamping());
  o.setAngularFactor(btVector3(r.lockX_ ? 0 : 1, r.lockY_ ? 0 : 1, r.lockZ_ ? 0 : 1));
  o.setLinearFactor(btVector3(r.holdX_ ? 0 : 1, r.holdY_ ? 0 : 1, r.holdZ_ ? 0 : 1));
  o.setFlags(BT_DISABLE_WORLD_GRAVITY);
  o.setGravity(r.useGravity() && body.simulated ? ToBt(gravity) : btVector3(0, 0, 0));
  // Small fast bodies (bullets) are swept along their path so they cannot skip through a car.
  if (!body.children.empty()) {
    btVector3 lo, hi;
    body.compound->getAabb(btTransform::getIdentity(), lo, hi);
    btVector3 half = (hi - lo) * 0.5f;
    float smallest = std::max(0.01f, std::min({half.x(), half.y(), half.z()}));
    o.setCcdMotionThreshold(smallest);
    o.setCcdSweptSphereRadius(smallest * 0.9f);
  }
  btTransform frame = FrameOf(body);
  o.setWorldTransform(frame);
  o.setInterpolationWorldTransform(frame);
  body.massDirty = false;
  insert(body);
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::sceneUnloaded() {
  if (!impl_->bodies.empty()) return;
  auto fresh = std::make_unique<Impl>();
  fresh->matrix = impl_->matrix;
  fresh->gravity = impl_->gravity;
  fresh->world.setGravity(ToBt(fresh->gravity));
  impl_ = std::move(fresh);
}

PhysicsWorld* PhysicsWorld::find() { return Engine::exists() ? Engine::current().system<PhysicsWorld>() : nullptr; }

PhysicsWorld& PhysicsWorld::get() {
  PhysicsWorld* w = find();
  assert(w && "the engine has no physics world");
  return *w;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return;
  auto set = [&](int row, int bit) {
    if (collide) {
      impl_->matrix[row] |= 1u << bit;
    } else {
      impl_->matrix[row] &= ~(1u << bit);
    }
  };
  set(a, b);
  set(b, a);
  // Pairs Bullet already tracks were admitted under the old matrix: make it look again.
  for (auto& body : impl_->bodies) {
    if (!body->inWorld) continue;
    impl_->withdraw(*body);
    impl_->insert(*body);
  }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
  return (impl_->matrix[a] >> b) & 1u;
}

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vec3 gravity) {
  impl_->gravity = gravity;
  impl_->world.setGravity(ToBt(gravity));
  for (Body* b : impl_->dynamics) impl_->configure(*b);
}

int PhysicsWorld::broadphaseEntries() const { return impl_->world.getNumCollisionObjects(); }

void PhysicsWorld::add(RigidBody& rigid) {
  if (rigid.body_) return;
  Impl& w = *impl_;
  Body& body = w.makeBody(BodyKind::Dynamic, rigid.gameObject());
  body.rigid = &rigid;
  rigid.body_ = &body;
  body.object->setLinearVelocity(ToBt(rigid.velocity_));
  body.object->setAngularVelocity(ToBt(rigid.angularVelocity_));
  w.dynamics.push_back(&body);
  // Colliders and wheels already switched on below this object now belong to it.
  auto colliders = w.movingColliders.borrow();
  rigid.gameObject().getComponentsInChildren(*colliders);
  for (Collider* c : *colliders) {
    if (c->body_ && Impl::nearestBody(c->gameObject()) == &body) {
      remove(*c);
      add(*c);
    }
  }
  auto wheels = w.movingWheels.borrow();
  rigid.gameObject().getComponentsInChildren(*wheels);
  for (WheelCollider* wheel : *wheels) {
    if (wheel->isActiveAndEnabled()) {
      remove(*wheel);
      add(*wheel);
    }
  }
  w.configure(body);
}

void PhysicsWorld::remove(RigidBody& rigid) {
  Body* body = rigid.body_;
  if (!body) return;
  Impl& w = *impl_;
  rigid.velocity_ = FromBt(body->object->getLinearVelocity());
  rigid.angularVelocity_ = FromBt(body->object->getAngularVelocity());
  auto colliders = w.movingColliders.borrow();
  for (auto& child : body->children) colliders->push_back(child.collider);
  for (Body* t : w.movingTriggers) {
    if (t->parent == body) colliders->push_back(t->children[0].collider);
  }
  auto wheels = w.movingWheels.borrow();
  wheels->assign(body->wheels.begin(), body->wheels.end());
  for (Collider* c : *colliders) remove(*c);
  for (WheelCollider* wheel : *wheels) remove(*wheel);
  rigid.body_ = nullptr;
  w.destroyBody(*body);
  // What stays switched on falls to the next body up, or becomes static.
  auto staying = [](const Component& c) { return c.isActiveAndEnabled() && !c.gameObject().pendingRemoval(); };
  for (Collider* c : *colliders) {
    if (c->switchedOn_ && staying(*c)) add(*c);
  }
  for (WheelCollider* wheel : *wheels) {
    if (staying(*wheel)) add(*wheel);
  }
}

void PhysicsWorld::refresh(RigidBody& rigid) {
  if (rigid.body_) impl_->configure(*rigid.body_);
}

void PhysicsWorld::add(Collider& collider) {
  if (collider.body_) return;
  Impl& w = *impl_;
  Body* owner = Impl::nearestBody(collider.gameObject());
  if (collider.isTrigger()) {
    Body& t = w.makeBody(BodyKind::Trigger, collider.gameObject());
    t.parent = owner;
    w.addChild(t, collider);
    if (t.children.empty()) {
      w.destroyBody(t);
      return;
    }
    if (owner) w.movingTriggers.push_back(&t);
    w.configure(t);
  } else if (owner && collider.shape() != Collider::Shape::Mesh) {
    w.addChild(*owner, collider);
  } else {
    Body& s = w.staticGroupFor(collider);
    w.addChild(s, collider);
    if (s.children.empty()) {
      w.destroyBody(s);
      return;
    }
    if (!s.inWorld) w.configure(s);
  }
}

void PhysicsWorld::remove(Collider& collider) {
  Body* body = collider.body_;
  if (!body) return;
  impl_->removeChild(*body, collider);
  if (body->kind != BodyKind::Dynamic && body->children.empty()) impl_->destroyBody(*body);
}

void PhysicsWorld::reshape(Collider& collider) {
  remove(collider);
  add(collider);
}

void PhysicsWorld::add(WheelCollider& wheel) {
  if (wheel.body_) return;
  Body* body = Impl::nearestBody(wheel.gameObject());
  if (!body) return;
  wheel.body_ = body->rigid;
  body->wheels.push_back(&wheel);
}

void PhysicsWorld::remove(WheelCollider& wheel) {
  wheel.grounded_ = false;
  if (!wheel.body_) return;
  EraseValue(wheel.body_->body_->wheels, &wheel);
  wheel.body_ = nullptr;
}

// ---------------------------------------------------------------------------------------------

void PhysicsWorld::physicsStep(float dt) {
  Impl& w = *impl_;
  w.syncIn();
  w.simulateWheels(dt);
  w.world.stepSimulation(dt, 0);
  w.syncOut();
  w.collectContacts();
  w.collectStays();
  w.dispatchContacts();
  w.dispatchStays();
}

void PhysicsWorld::Impl::syncIn() {
  for (size_t i = 0; i < dynamics.size(); ++i) {
    Body& b = *dynamics[i];
    RigidBody& r = *b.rigid;
    if (b.owner->layer() != b.layer) {
      b.layer = b.owner->layer();
      withdraw(b);
      insert(b);
    }
    if (b.massDirty) configure(b);
    const Transform& t = b.owner->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    btRigidBody& o = *b.object;
    if (p != b.syncedPosition || q != b.syncedRotation) {
      // Moved by a script: a kinematic body gets its velocity from the move, a simulated one jumps.
      btTransform frame(ToBt(q), ToBt(p + q * r.centerOfMass()));
      o.setWorldTransform(frame);
      if (b.simulated) o.setInterpolationWorldTransform(frame);
      o.activate();
      b.syncedPosition = p;
      b.syncedRotation = q;
    }
    b.previous = {p, q};
    if (r.force_ != Vec3(0.0f) || r.torque_ != Vec3(0.0f)) {
      o.applyCentralForce(ToBt(r.force_));
      o.applyTorque(ToBt(r.torque_));
      o.activate();
      r.force_ = r.torque_ = Vec3(0.0f);
    }
  }
  for (Body* t : movingTriggers) {
    if (t->owner->layer() != t->layer) {
      t->layer = t->owner->layer();
      withdraw(*t);
      insert(*t);
    }
    t->object->setWorldTransform(PlacementOf(*t));
  }
}

void PhysicsWorld::Impl::syncOut() {
  for (Body* b : dynamics) {
    if (!b->simulated || !b->object->isActive()) {
      b->current = b->previous;
      continue;
    }
    const btTransform& frame = b->object->getWorldTransform();
    Quat q = FromBt(frame.getRotation());
    Vec3 p = FromBt(frame.getOrigin()) - q * b->rigid->centerOfMass();
    Transform& t = b->owner->transform();
    t.setPositionAndRotation(p, q);
    // Read back what the transform holds, so rounding is not taken for a script's move.
    b->syncedPosition = t.position();
    b->syncedRotation = t.rotation();
    b->current = {b->syncedPosition, b->syncedRotation};
  }
}

}  // namespace engine
