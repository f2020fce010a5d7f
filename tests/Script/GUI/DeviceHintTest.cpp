// A hint that names the controls of the device used last, in a small hand-built scene with its own
// text table: it follows the player from one device to another while it shows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Script/GUI/DeviceHint.h"
#include "Script/Language/Language.h"
#include "Script/Language/TextReader.h"
#include "Script/StoredKeys.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"
#include "engine/ui/Text.h"
#include "tests/support/ScriptWorld.h"

using engine::Input;

namespace {

// The same text stands in every language field, so the result depends only on which entry the hint
// picks and not on the language in force.
lang Entry(const std::string& text) { return {text, text, text, text, text, text, text, text, text, text, text, text}; }

TEST(DeviceHint, NamesTheControlsOfTheDeviceUsedLastAndFollowsAChange) {
  test::ScriptWorld world;
  // Input state is static. It is cleared here and again at the end, so that nothing held in
  // another test counts as the device used last.
  Input::reset();
  engine::Prefs::SetInt(kKeyLanguageSet, 1);
  engine::GameObject& holder = world.world().create("Language");
  holder.setTag(kTagLanguage);
  // The order matters: the positions 0, 1 and 2 are the numbers given to the hint below for touch,
  // keyboard and gamepad.
  holder.addComponent<Language>().Texts = {Entry("Hold the fire stick"), Entry("Hold Space"),
                                           Entry("Hold the right trigger")};
  engine::GameObject& label = world.world().create("Hint");
  label.setActive(false);  // shown later, as the game's hint is
  engine::Text* text = nullptr;
  {
    // The label is inactive and its parts refer to each other, so they are wired together within
    // one scope before any frame runs.
    engine::World::BuildScope scope(world.world());
    text = &label.addComponent<engine::Text>();
    auto& reader = label.addComponent<TextReader>();
    reader.myText = text;
    auto& hint = label.addComponent<DeviceHint>();
    hint.TouchText = 0;
    hint.KeyboardText = 1;
    hint.GamepadText = 2;
    hint.Reader = &reader;
  }
  // A new input frame is opened first, then the events are fed, then the world runs, so the
  // scripts see the events in the frame they belong to.
  auto frame = [&](const std::function<void()>& events) {
    Input::beginFrame(test::ScriptWorld::kFrame);
    events();
    world.run(1);
  };
  // The button is pressed while the label is still hidden, so the hint has to find out the device
  // when it is shown, not only when it changes.
  frame([] { Input::setGamepadButton(engine::GamepadButton::West, true); });
  label.setActive(true);
  world.run(1);
  EXPECT_EQ(text->text(), "Hold the right trigger") << "as it comes into view";
  struct Case {
    const char* device;
    std::function<void()> use;
    const char* text;
  };
  // Each row expects another text than the row before, so a hint that missed a change would fail.
  // The key and the button stay held throughout: a new event decides, not what is still down. The
  // mouse gets the same text as a finger.
  const Case cases[] = {
      {"the keyboard", [] { Input::setKey(engine::Key::Up, true); }, "Hold Space"},
      {"a finger",
       [] {
         Input::fingerDown(1, {10, 10});
       },
       "Hold the fire stick"},
      {"the stick", [] { Input::setGamepadAxis(engine::GamepadAxis::LeftX, -0.9f); }, "Hold the right trigger"},
      {"the mouse", [] { Input::pointerMoved(); }, "Hold the fire stick"},
  };
  for (const Case& c : cases) {
    frame(c.use);
    EXPECT_EQ(text->text(), c.text) << c.device;
  }
  Input::reset();
}

}  // namespace
