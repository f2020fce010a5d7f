/*
 * Builds an object with a timed destructor and one child, and steps an engine past the time-out to
 * see which of the two remains.
 */
#include <gtest/gtest.h>

#include "Script/Fx/TimedObjectDestructor.h"
#include "engine/core/Engine.h"

namespace {

TEST(TimedObjectDestructor, RemovesItsObjectAfterTheTimeOutAndCanLeaveItsChildren) {
  for (bool detach : {false, true}) {
    engine::Engine engine;
    engine::Template smoke{"smoke", [detach](engine::GameObject& root) {
                             auto& d = root.addComponent<TimedObjectDestructor>();
                             d.timeOut = 2.0f;
                             d.detachChildren = detach;
                             root.world().create("particles", &root.transform());
                           }};
    engine::Ref<engine::GameObject> fx(engine.world().instantiate(smoke, {}, {}));
    // Both references are taken while the objects live and turn false once their object is
    // destroyed, so they can be tested afterwards.
    engine::Ref<engine::GameObject> child(fx->transform().child(0).gameObject());
    // 119 frames are 1.983 s, just short of the 2 s time-out, and two more make 2.017 s, just past
    // it.
    engine.run(119, 1.0f / 60.0f);
    EXPECT_TRUE(fx);
    engine.run(2, 1.0f / 60.0f);
    EXPECT_FALSE(fx);
    EXPECT_EQ(static_cast<bool>(child), detach) << "detachChildren = " << detach;
  }
}

}  // namespace
