/*
 * Finds the nearest solid body along a segment. The broadphase hands over each object whose bounds
 * the segment may cross, the filter drops volumes, the ignored body and unwanted layers, and the
 * rest are tested by shape: boxes by slab test, compounds child by child, others by Bullet. Every
 * test works in fractions of the same segment and writes to one shared hit only when strictly
 * nearer, so the order of visits matters only for ties, where the first one found stays.
 */
#include "engine/physics/detail/RayQuery.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {

namespace {

/// Where the segment from `a` to `b` (in the box's frame) enters the box, or nothing.
bool EnterBox(const btVector3& a, const btVector3& b, const btVector3& half, float& enter, int& axis) {
  btVector3 d = b - a;
  float lo = 0.0f, hi = 1.0f;
  // Stays negative when every slab was entered behind the start, which is how a start inside the
  // box ends as a miss.
  enter = -1.0f;
  axis = -1;
  for (int i = 0; i < 3; ++i) {
    // Parallel to this pair of faces: dividing would blow up, so the segment either lies between
    // them all the way or misses.
    if (std::fabs(d[i]) < 1e-12f) {
      if (std::fabs(a[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - a[i]) / d[i];
    float t1 = (half[i] - a[i]) / d[i];
    if (t0 > t1) std::swap(t0, t1);
    // The box is entered where the last slab is. With half size 1, going from x = -3 to x = 1
    // gives t0 = 2 / 4 = 0.5, on axis 0.
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return axis >= 0 && enter >= 0.0f && enter <= 1.0f;
}

struct NearestRay : btBroadphaseRayCallback {
  NearestRay(const btVector3& from, const btVector3& to, const RayFilter& filter, RayHit& hit)
      : from_(from), to_(to), filter_(filter), hit_(hit) {
    btVector3 direction = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
    }
    // The direction has unit length, so this is the segment's length, and the broadphase looks no
    // further.
    m_lambda_max = direction.dot(to - from);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
    const Body* body = BodyOf(object);
    if (!body || body->kind == BodyKind::Trigger || body == filter_.ignore || !((filter_.layers >> body->layer) & 1u)) {
      return true;
    }
    test(*body, *object, *object->getCollisionShape(), object->getWorldTransform(), -1);
    return true;
  }

  void test(const Body& body, btCollisionObject& object, const btCollisionShape& shape, const btTransform& place,
            int child) {
    switch (shape.getShapeType()) {
      case BOX_SHAPE_PROXYTYPE: return testBox(body, static_cast<const btBoxShape&>(shape), place, child);
      case COMPOUND_SHAPE_PROXYTYPE:
        return testCompound(body, object, static_cast<const btCompoundShape&>(shape), place);
      default: return testWithBullet(body, object, shape, place, child);
    }
  }

  void testBox(const Body& body, const btBoxShape& box, const btTransform& place, int child) {
    btTransform inverse = place.inverse();
    float enter;
    int axis;
    if (!EnterBox(inverse * from_, inverse * to_, box.getHalfExtentsWithMargin(), enter, axis)) return;
    // The fraction starts at 1, so a box met exactly at the segment's end is not a hit.
    if (enter >= hit_.fraction) return;
    btVector3 local(0, 0, 0);
    // A ray moving along the box's positive axis comes in through the negative face, so the normal
    // points back against it.
    local[axis] = (to_ - from_).dot(place.getBasis().getColumn(axis)) > 0.0f ? -1.0f : 1.0f;
    record(body, child, enter, place.getBasis() * local);
  }

  void testCompound(const Body& body, btCollisionObject& object, const btCompoundShape& compound,
                    const btTransform& place) {
    struct Leaves : btDbvt::ICollide {
      NearestRay* ray;
      const Body* body;
      btCollisionObject* object;
      const btCompoundShape* compound;
      const btTransform* place;
      void Process(const btDbvtNode* leaf) override {
        int i = leaf->dataAsInt;
        ray->test(*body, *object, *compound->getChildShape(i), *place * compound->getChildTransform(i), i);
      }
    } leaves;
    leaves.ray = this;
    leaves.body = &body;
    leaves.object = &object;
    leaves.compound = &compound;
    leaves.place = &place;
    if (const btDbvt* tree = compound.getDynamicAabbTree(); tree && tree->m_root) {
      // The tree is in the compound's own frame, so the segment is moved there; the leaves are
      // still tested with world placements.
      btTransform inverse = place.inverse();
      btDbvt::rayTest(tree->m_root, inverse * from_, inverse * to_, leaves);
      return;
    }
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
      test(body, object, *compound.getChildShape(i), place * compound.getChildTransform(i), i);
    }
  }

  void testWithBullet(const Body& body, btCollisionObject& object, const btCollisionShape& shape,
                      const btTransform& place, int child) {
    btCollisionWorld::ClosestRayResultCallback result(from_, to_);
    btTransform start(btMatrix3x3::getIdentity(), from_), end(btMatrix3x3::getIdentity(), to_);
    btCollisionWorld::rayTestSingle(start, end, &object, &shape, place, result);
    if (result.hasHit() && result.m_closestHitFraction < hit_.fraction) {
      record(body, child, result.m_closestHitFraction, result.m_hitNormalWorld);
    }
  }

  void record(const Body& body, int child, float fraction, const btVector3& normal) {
    hit_.body = &body;
    hit_.child = child;
    hit_.fraction = fraction;
    // A zero normal cannot be normalised, so a unit one stands in.
    hit_.normal = normal.length2() > 0.0f ? normal.normalized() : btVector3(0, 0, 1);
  }

  btVector3 from_, to_;
  const RayFilter& filter_;
  RayHit& hit_;
};

}  // namespace

bool CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, const RayFilter& filter,
             RayHit& hit) {
  hit = RayHit{};
  // A segment without length has no direction to normalise; the hit is already reset by then.
  if ((to - from).length2() <= 0.0f) return false;
  NearestRay ray(from, to, filter, hit);
  world.getBroadphase()->rayTest(from, to, ray);
  return hit.body != nullptr;
}

}  // namespace engine::detail
