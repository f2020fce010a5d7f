#include <gtest/gtest.h>

#include "Script/Tags.h"
#include "engine/render/Camera.h"
#include "tests/support/ScriptWorld.h"

namespace {

// The engine keeps its own spelling of the two tags it gives a meaning: under another spelling a
// camera is the main camera only while it happens to be the first one.
TEST(Tags, TheEngineSpellsTheTagsItKnowsAsTheGameDoes) {
  test::ScriptWorld world;
  EXPECT_EQ(engine::Objects::Create("plain").tag(), kTagUntagged);

  engine::Objects::Create("first camera").addComponent<engine::Camera>();
  engine::GameObject& main = engine::Objects::Create("main camera");
  main.setTag(kTagMainCamera);
  auto& camera = main.addComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::main(), &camera);
}

}  // namespace
