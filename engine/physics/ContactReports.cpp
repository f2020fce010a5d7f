// First contacts and trigger stays: gathered from Bullet's contact manifolds after the step, then
// sent to the behaviours in a fixed order once nothing refers to Bullet any more.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/detail/WorldImpl.h"

namespace engine {

using detail::Body;
using detail::BodyKind;
using detail::FromBt;

namespace detail {

namespace {
bool Moves(const Body& b) { return b.kind == BodyKind::Dynamic || (b.kind == BodyKind::Trigger && b.parent); }
}  // namespace

bool PairAllowed(const Body& a, const Body& b, const std::array<uint32_t, PhysicsWorld::kLayerCount>& matrix) {
  bool triggerA = a.kind == BodyKind::Trigger;
  bool triggerB = b.kind == BodyKind::Trigger;
  if (triggerA && triggerB) return false;
  if (triggerA || triggerB) {
    // A volume never reports the body it belongs to; something has to move for a stay.
    if ((triggerA && a.parent == &b) || (triggerB && b.parent == &a)) return false;
    if (!Moves(a) && !Moves(b)) return false;
  } else if (!a.simulated && !b.simulated) {
    return false;  // static and kinematic things do not push each other
  }
  return (matrix[a.layer] >> b.layer) & 1u;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  const Body* ba = BodyOf(static_cast<const btCollisionObject*>(a->m_clientObject));
  const Body* bb = BodyOf(static_cast<const btCollisionObject*>(b->m_clientObject));
  if (!ba || !bb) return false;
  return PairAllowed(*ba, *bb, *matrix);
}

Side SideOf(const Body& body, int childIndex) {
  Side side;
  side.body = body.rigid;
  if (!body.children.empty()) {
    bool valid = childIndex >= 0 && childIndex < static_cast<int>(body.children.size());
    side.collider = body.children[valid ? childIndex : 0].collider;
  }
  // A static group reports to the collider's own object; a body to the object carrying it.
  side.object = body.kind == BodyKind::Static && side.collider ? &side.collider->gameObject() : body.owner;
  return side;
}

}  // namespace detail

namespace {

uint32_t OrderOf(const GameObject& o) { return o.id().generation; }

uint64_t PairKey(const GameObject& a, const GameObject& b) {
  return (static_cast<uint64_t>(OrderOf(a)) << 32) | OrderOf(b);
}

template <class T>
void SortByKey(std::vector<T>& list) {
  std::sort(list.begin(), list.end(),
            [](const T& x, const T& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
}

template <class Call>
void ToBehaviours(GameObject& target, Call&& call) {
  const auto& components = target.components();
  for (size_t i = 0; i < components.size(); ++i) {
    if (auto* b = ComponentCast<Behaviour>(components[i].get()); b && b->isActiveAndEnabled()) call(*b);
  }
}

Vec3 VelocityOf(const detail::Side& s) { return s.body ? s.body->velocity() : Vec3(0.0f); }

// Bullet keeps points a little apart as well, until the shapes are clearly separated; a volume
// holds only what is inside it.
bool Overlapping(const btPersistentManifold& m) {
  for (int j = 0; j < m.getNumContacts(); ++j) {
    if (m.getContactPoint(j).getDistance() <= 0.0f) return true;
  }
  return false;
}

}  // namespace

void PhysicsWorld::Impl::collectContacts() {
  auto& touches = buffers.touches;
  auto& touching = buffers.touching;
  const auto& wasTouching = buffers.wasTouching;
  touches.clear();
  touching.clear();
  int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    if (m.getNumContacts() == 0) continue;
    const Body* a = detail::BodyOf(m.getBody0());
    const Body* b = detail::BodyOf(m.getBody1());
    if (!a || !b || a->kind == BodyKind::Trigger || b->kind == BodyKind::Trigger) continue;
    // A manifold holds the points of one pair of shapes, so its first point names both sides.
    const btManifoldPoint& first = m.getContactPoint(0);
    detail::Side sa = detail::SideOf(*a, first.m_index0), sb = detail::SideOf(*b, first.m_index1);
    bool swapped = OrderOf(*sa.object) > OrderOf(*sb.object);
    if (swapped) std::swap(sa, sb);
    if (sa.object == sb.object) continue;
    uint64_t key = PairKey(*sa.object, *sb.object);
    // Only a new touch is reported, so a lasting one needs its key and not its points.
    if (std::binary_search(wasTouching.begin(), wasTouching.end(), key)) {
      touching.push_back(key);
      continue;
    }
    for (int j = 0; j < m.getNumContacts(); ++j) {
      const btManifoldPoint& p = m.getContactPoint(j);
      detail::Touch t{key, static_cast<uint32_t>(touches.size()), sa, sb, {}};
      // Bullet's normal points from b to a; ours from the reporting side to the other.
      t.point.normal = swapped ? FromBt(p.m_normalWorldOnB) : -FromBt(p.m_normalWorldOnB);
      t.point.point = (FromBt(p.getPositionWorldOnA()) + FromBt(p.getPositionWorldOnB())) * 0.5f;
      t.point.separation = p.getDistance();
      touches.push_back(t);
    }
  }
  SortByKey(touches);
}

void PhysicsWorld::Impl::dispatchContacts() {
  auto& [touches, stays, touching, wasTouching, points, reports, tags] = buffers;
  points.clear();
  reports.clear();
  for (size_t s = 0; s < touches.size();) {
    size_t e = s;
    while (e < touches.size() && touches[e].key == touches[s].key) ++e;
    touching.push_back(touches[s].key);
    const detail::Touch& t = touches[s];
    Vec3 va = VelocityOf(t.a), vb = VelocityOf(t.b);
    auto first = static_cast<uint32_t>(points.size());
    for (size_t i = s; i < e; ++i) points.push_back(touches[i].point);
    auto n = static_cast<uint32_t>(e - s);
    for (size_t i = s; i < e; ++i)
      points.push_back({touches[i].point.point, -touches[i].point.normal, touches[i].point.separation});
    reports.push_back({t.a.object, Contact{t.b.object, {}, t.b.body, vb, {}, vb - va}, first, n});
    reports.push_back({t.b.object, Contact{t.a.object, {}, t.a.body, va, {}, va - vb}, first + n, n});
    s = e;
  }
  std::sort(touching.begin(), touching.end());
  touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
  std::swap(touching, wasTouching);
  // Snapshot the tags before anyone runs: a report may rename or remove its object.
  if (tags.size() < reports.size()) tags.resize(reports.size());
  for (size_t i = 0; i < reports.size(); ++i) tags[i] = reports[i].contact.other->tag();
  for (size_t i = 0; i < reports.size(); ++i) {
    detail::ContactReport& r = reports[i];
    r.contact.otherTag = tags[i];
    r.contact.points = std::span<const ContactPoint>(points.data() + r.firstPoint, r.pointCount);
  }
  for (detail::ContactReport& r : reports) ToBehaviours(*r.target, [&](Behaviour& b) { b.OnContact(r.contact); });
}

void PhysicsWorld::Impl::collectStays() {
  auto& stays = buffers.stays;
  stays.clear();
  int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
    const Body* a = detail::BodyOf(m.getBody0());
    const Body* b = detail::BodyOf(m.getBody1());
    if (!a || !b || (a->kind != BodyKind::Trigger && b->kind != BodyKind::Trigger)) continue;
    if (Overlapping(m)) {
      const btManifoldPoint& p = m.getContactPoint(0);
      detail::Side sa = detail::SideOf(*a, p.m_index0), sb = detail::SideOf(*b, p.m_index1);
      if (a->kind == BodyKind::Trigger) {
        stays.push_back({PairKey(*sa.object, *sb.object), static_cast<uint32_t>(stays.size()), sa, sb});
      } else {
        stays.push_back({PairKey(*sb.object, *sa.object), static_cast<uint32_t>(stays.size()), sb, sa});
      }
    }
    // Nothing pushes a body out of a volume, so Bullet would keep the point where it went in for as
    // long as the two stay near: a volume's points are found anew every step.
    m.clearManifold();
  }
  SortByKey(stays);
  // One report per (volume, object) however many of the object's shapes overlap it.
  stays.erase(std::unique(stays.begin(), stays.end(),
                          [](const detail::Stay& x, const detail::Stay& y) { return x.key == y.key; }),
              stays.end());
}

void PhysicsWorld::Impl::dispatchStays() {
  for (const detail::Stay& s : buffers.stays) {
    TriggerStay toVolume{s.other.object, s.other.collider, s.volume.collider};
    ToBehaviours(*s.volume.object, [&](Behaviour& b) { b.OnTriggerStay(toVolume); });
    TriggerStay toOther{s.volume.object, s.volume.collider, s.other.collider};
    ToBehaviours(*s.other.object, [&](Behaviour& b) { b.OnTriggerStay(toOther); });
  }
}

}  // namespace engine
