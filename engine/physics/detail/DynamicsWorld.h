#pragma once
// Bullet's dynamics world, minus one waste: it damps and predicts the motion of every body that can
// move, asleep or not, and the parked cars round the player sleep most of the time.
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>

namespace engine::detail {

class DynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  // A sleeping body stands still, so its prediction would be where it is; it is made afresh in the
  // step it wakes, before anything reads it.
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody& body = *m_nonStaticRigidBodies[i];
      if (body.isStaticOrKinematicObject() || !body.isActive()) continue;
      body.applyDamping(dt);
      body.predictIntegratedTransform(dt, body.getInterpolationWorldTransform());
    }
  }
};

}  // namespace engine::detail
