// Several engines in one process, as a game re-run from its tape beside the live one: each keeps
// its own screen, listener volume, input and references, and the current one is always the right one.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"

namespace engine {
namespace {

// What a game leaves in its engine's facades.
struct Marks {
  int width;
  int height;
  float volume;
  Key held;
};
// Key::Count is neither of the two keys that ExpectMarks looks at, so it stands for no key held.
constexpr Marks kFresh{Screen::kDefaultWidth, Screen::kDefaultHeight, 1.0f, Key::Count};
// The outer and inner marks differ in each field, so a value that leaks from one engine into the
// other shows up whichever it is.
constexpr Marks kOuter{800, 600, 0.25f, Key::W};
constexpr Marks kInner{320, 200, 0.0f, Key::Space};

// The facades are static and act on the current engine, so which engine gets the marks depends on
// where this is called.
void Leave(const Marks& m) {
  Screen::setSize(m.width, m.height);
  AudioListener::setVolume(m.volume);
  Input::setKey(m.held, true);
}

void ExpectMarks(const Marks& m, const char* where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(Screen::width(), m.width);
  EXPECT_EQ(Screen::height(), m.height);
  EXPECT_EQ(AudioListener::volume(), m.volume);
  // Both keys are looked at: the engine's own must be down and the other engine's must be up.
  for (Key key : {kOuter.held, kInner.held}) EXPECT_EQ(Input::getKey(key), key == m.held) << static_cast<int>(key);
}

TEST(Engines, ANestedEngineKeepsItsOwnStateAndTheOuterOneIsCurrentAgainAfterIt) {
  Engine outer;
  Leave(kOuter);
  GameObject& outerCar = outer.world().create("car");
  Ref<GameObject> outerRef(outerCar);
  {
    Engine inner;
    EXPECT_EQ(&Engine::current(), &inner);
    ExpectMarks(kFresh, "a new engine starts from the defaults");
    Leave(kInner);
    Ref<GameObject> innerRef(inner.world().create("car"));
    // The test needs this to hold: with equal slot numbers, a reference that compared only the
    // slot would take the inner car for the outer one.
    ASSERT_EQ(innerRef.id().index, outerRef.id().index) << "both cars sit in the first slot of their tables";
    EXPECT_TRUE(innerRef);
    EXPECT_FALSE(outerRef) << "another engine's reference reads empty, never as this engine's car";
    {
      // The outer engine is current until the closing brace, and references are read against the
      // current engine, so the two swap their answers here.
      Engine::Scope use(outer);
      ExpectMarks(kOuter, "the outer engine through a scope");
      EXPECT_EQ(outerRef.get(), &outerCar);
      EXPECT_FALSE(innerRef);
    }
    ExpectMarks(kInner, "the inner engine after the scope");
  }
  EXPECT_EQ(&Engine::current(), &outer);
  ExpectMarks(kOuter, "the outer engine after the inner one went");
  EXPECT_EQ(outerRef.get(), &outerCar);
}

TEST(Engines, EnginesOneAfterAnotherStartFreshAndForgetTheOldOnesReferences) {
  // Declared outside the loop so that it outlives the engine it points into. It is empty in the
  // first round and refers to a destroyed engine's car in the second.
  Ref<GameObject> earlier;
  for (const Marks& left : {kOuter, kInner}) {
    Engine engine;
    ExpectMarks(kFresh, "a later engine starts from the defaults");
    Leave(left);
    Ref<GameObject> car(engine.world().create("car"));
    EXPECT_FALSE(earlier) << "the earlier engine's car is gone, though this one's took its slot";
    earlier = car;
    ExpectMarks(left, "what this engine was left");
  }
  EXPECT_FALSE(Engine::exists());
}

// Notes the engine and the screen a behaviour's frame sees; can make an engine of its own there.
struct Probe : Behaviour {
  Engine* seen = nullptr;
  int width = 0;
  bool makeEngine = false;
  std::unique_ptr<Engine> made;
  void OnFrame() override {
    // The engine is made before the current one is noted. The other way round, the probe would
    // miss a new engine that took over in the middle of the frame.
    if (makeEngine && !made) made = std::make_unique<Engine>();
    seen = &Engine::current();
    width = Screen::width();
  }
};

TEST(Engines, EachEngineIsCurrentForItsOwnFramesWhicheverIsNewest) {
  Engine outer;
  Screen::setSize(kOuter.width, kOuter.height);
  Probe& outerProbe = outer.world().create("probe").addComponent<Probe>();
  outerProbe.makeEngine = true;
  outer.frame(1.0f / 60.0f);
  ASSERT_TRUE(outerProbe.made);
  EXPECT_EQ(outerProbe.seen, &outer) << "an engine made in a frame does not take over the rest of it";
  EXPECT_EQ(outerProbe.width, kOuter.width);

  // The outer world's probe owns this engine, so it lives no longer than that probe.
  Engine& inner = *outerProbe.made;
  EXPECT_EQ(&Engine::current(), &inner) << "between frames the newest engine is current";
  Screen::setSize(kInner.width, kInner.height);
  Probe& innerProbe = inner.world().create("probe").addComponent<Probe>();
  // The second round gives the outer engine a frame after the inner one has run, so a switch left
  // behind by either frame would be seen.
  for (int i = 0; i < 2; ++i) {
    outer.frame(1.0f / 60.0f);
    inner.frame(1.0f / 60.0f);
    EXPECT_EQ(outerProbe.seen, &outer);
    EXPECT_EQ(outerProbe.width, kOuter.width);
    EXPECT_EQ(innerProbe.seen, &inner);
    EXPECT_EQ(innerProbe.width, kInner.width);
  }
}

TEST(Engines, AnOlderEngineMayGoFirst) {
  auto older = std::make_unique<Engine>();
  auto newer = std::make_unique<Engine>();
  Screen::setSize(kInner.width, kInner.height);
  // Removing an engine that is not current must leave the current one alone. When the newer one
  // goes too, it must not hand over to the older one, which no longer exists.
  older.reset();
  EXPECT_EQ(&Engine::current(), newer.get());
  EXPECT_EQ(Screen::width(), kInner.width);
  newer.reset();
  EXPECT_FALSE(Engine::exists()) << "nothing is left pointing at the older engine";
  Engine next;
  ExpectMarks(kFresh, "an engine after both");
}

}  // namespace
}  // namespace engine
