// The keyboard and gamepad focus over buttons on a canvas: where it goes in each direction, what it
// never rests on, where it starts and comes back to, how it presses, repeats and hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/platform/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprites.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Focus : uitest::UiFixture {
  Focus() { Input::reset(); }
  ~Focus() { Input::reset(); }

  FocusNavigator& focus() { return ui->focus(); }

  /// A button of `size` at `at` from the centre of `parent` (the canvas), with a plain image.
  Button& button(const std::string& name, Vec2 at, Vec2 size = {120, 60}, GameObject* parent = nullptr) {
    GameObject& b = element(name, size, parent);
    b.getComponent<RectTransform>()->anchoredPosition = at;
    b.addComponent<Image>();
    Button& button = b.addComponent<Button>();
    button.onClick([this, name] { ++clicks[name]; });
    buttons[name] = &button;
    return button;
  }
  /// A full-screen cover that takes touches, and so the focus from everything under it.
  GameObject& panel(const std::string& name) {
    GameObject& cover = element(name, {800, 600});
    cover.addComponent<Image>();
    return cover;
  }

  /// One frame as the window runs it: the frame starts, the devices' events come, the game steps.
  void frame(const std::function<void()>& events = {}) {
    Input::beginFrame(kFrame);
    if (events) events();
    engine.frame(kFrame);
  }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }
  void tapKey(Key key) {
    frame([key] { Input::setKey(key, true); });
    frame([key] { Input::setKey(key, false); });
  }
  std::string focused() {
    Button* b = focus().focused();
    return b ? b->gameObject().name() : "";
  }
  /// Puts the focus on the button: for one frame it is the only one that may take it.
  void focusOn(const std::string& name) {
    ASSERT_TRUE(buttons.count(name));
    std::map<Button*, bool> was;
    for (auto& [n, b] : buttons) {
      was[b] = b->focusable;
      b->focusable = n == name;
    }
    frame();
    for (auto& [b, on] : was) b->focusable = on;
    ASSERT_EQ(focused(), name);
  }
  int ringQuads() {
    int count = 0;
    for (const UiQuad& q : ui->buildQuads()) count += q.bitmap == Sprites::focusRing().get() ? 1 : 0;
    return count;
  }

  std::map<std::string, Button*> buttons;
  std::map<std::string, int> clicks;
};

using Dir = FocusNavigator::Direction;

TEST(FocusTest, MovesToTheNearestButtonStraightAheadElseTheNearestAheadCountingSidewaysTwice) {
  // A B C
  // D E F
  //  G      H
  Focus f;
  for (auto [name, at] : {std::pair{"A", Vec2(-200, 150)},
                          {"B", Vec2(0, 150)},
                          {"C", Vec2(200, 150)},
                          {"D", Vec2(-200, 0)},
                          {"E", Vec2(0, 0)},
                          {"F", Vec2(200, 0)}}) {
    f.button(name, at);
  }
  f.button("G", {-90, -150}, {300, 60});
  f.button("H", {330, -200}, {80, 80});
  struct Case {
    const char* from;
    Dir direction;
    const char* to;
  };
  const Case cases[] = {
      {"E", Dir::Up, "B"},
      {"E", Dir::Down, "G"},
      {"E", Dir::Left, "D"},
      {"E", Dir::Right, "F"},
      {"D", Dir::Down, "G"},  // the wide button below is straight ahead of both D and E
      {"G", Dir::Up, "E"},    // of the two straight above, the one less to the side
      {"F", Dir::Down, "H"},  // nothing straight below: H is nearer than G with its sideways distance
      {"H", Dir::Up, "F"},
      {"H", Dir::Left, "G"},
      {"C", Dir::Right, "H"},  // the only one further right, though well
                               // below: every button stays reachable
      {"C", Dir::Up, "C"},     // nothing there: the focus stays
      {"A", Dir::Left, "A"},
  };
  for (const Case& c : cases) {
    f.focusOn(c.from);
    f.focus().move(c.direction);
    EXPECT_EQ(f.focused(), c.to) << c.from << " " << static_cast<int>(c.direction);
  }
}

TEST(FocusTest, NeverRestsOnAnInactiveSwitchedOffUnpressableCoveredOrOffScreenButton) {
  struct Case {
    const char* how;
    std::function<void(Focus&, Button&)> spoil;
  };
  const Case cases[] = {
      {"its object inactive", [](Focus&, Button& b) { b.gameObject().setActive(false); }},
      {"the button switched off", [](Focus&, Button& b) { b.setEnabled(false); }},
      {"not interactable", [](Focus&, Button& b) { b.setInteractable(false); }},
      {"kept out of the focus", [](Focus&, Button& b) { b.focusable = false; }},
      {"covered by what is drawn after it",
       [](Focus& f, Button&) {
         GameObject& patch = f.element("Patch", {30, 30});
         patch.addComponent<Image>();
       }},
      {"off screen", [](Focus&, Button& b) { b.gameObject().getComponent<RectTransform>()->anchoredPosition.y = 500; }},
  };
  for (const Case& c : cases) {
    Focus f;
    f.button("Left", {-250, 0});
    Button& middle = f.button("Middle", {0, 0});
    f.button("Right", {250, 0});
    f.buttons["Left"]->focusFirst = true;
    f.focusOn("Middle");
    c.spoil(f, middle);
    f.frame();
    EXPECT_EQ(f.focused(), "Left") << c.how << ": the focus leaves it for the first button";
    f.focus().move(Dir::Right);
    EXPECT_EQ(f.focused(), "Right") << c.how << ": passed over";
  }
}

TEST(FocusTest, StartsOnTheFirstButtonAndAClosingPanelGivesItBackToTheButtonThatOpenedIt) {
  Focus f;
  f.button("Settings", {-300, 200});
  f.button("Play", {300, -200}).focusFirst = true;
  // The settings: a cover with a row of choices, the current one marked, and an inner panel.
  GameObject& settings = f.panel("SettingsPanel");
  f.button("Other", {0, 100}, {120, 60}, &settings);
  f.button("Current", {0, 0}, {120, 60}, &settings).focusFirst = true;
  f.button("More", {0, -100}, {120, 60}, &settings);
  GameObject& more = f.panel("MorePanel");
  f.button("Ok", {0, 0}, {120, 60}, &more);
  // A panel that names no first button starts on its highest.
  GameObject& list = f.panel("ListPanel");
  f.button("Bottom", {0, -100}, {120, 60}, &list);
  f.button("Top", {100, 100}, {120, 60}, &list);
  f.buttons["Settings"]->onClick([&settings] { settings.setActive(true); });
  f.buttons["More"]->onClick([&more] { more.setActive(true); });
  for (GameObject* p : {&settings, &more, &list}) p->setActive(false);

  f.frame();
  EXPECT_EQ(f.focused(), "Play") << "the marked button, not the highest";
  f.tapKey(Key::Up);
  ASSERT_EQ(f.focused(), "Settings");
  f.tapKey(Key::Return);
  f.frame();
  EXPECT_EQ(f.focused(), "Current");
  f.tapKey(Key::Down);
  ASSERT_EQ(f.focused(), "More");
  f.tapKey(Key::Space);
  f.frame();
  EXPECT_EQ(f.focused(), "Ok");
  more.setActive(false);
  f.frame();
  EXPECT_EQ(f.focused(), "More") << "back to the button that opened the inner panel";
  settings.setActive(false);
  f.frame();
  EXPECT_EQ(f.focused(), "Settings") << "and then to the one that opened the settings";
  list.setActive(true);
  f.frame();
  EXPECT_EQ(f.focused(), "Top");
  list.setActive(false);
  f.frame();
  EXPECT_EQ(f.focused(), "Settings");
  EXPECT_EQ(f.clicks["Settings"], 1);
  EXPECT_EQ(f.clicks["More"], 1);
}

// Like a finger: tinted while held, one click on release; a focus moved on meanwhile clicks nothing.
// A canvas shown alone (a replay's bar over the game-over panel) has the focus to itself, and the
// button that held it before gets it back once every canvas shows again.
TEST(FocusTest, ACanvasShownAloneTakesTheFocusFromTheOthersAndGivesItBack) {
  Focus f;
  f.button("Replay", {0, 0});
  GameObject& barObject = f.engine.world().create("Bar");
  barObject.addComponent<RectTransform>();
  Canvas& bar = barObject.addComponent<Canvas>();
  bar.referenceResolution = {800.0f, 600.0f};
  f.button("Pause", {-200, -250}, {120, 60}, &barObject);
  f.focusOn("Replay");
  f.ui->showOnly(&bar);
  f.frame();
  EXPECT_EQ(f.focused(), "Pause");
  f.tapKey(Key::Return);
  EXPECT_EQ(f.clicks["Pause"], 1);
  EXPECT_EQ(f.clicks["Replay"], 0) << "the hidden canvas's button is not pressed";
  f.ui->showOnly(nullptr);
  f.frame();
  EXPECT_EQ(f.focused(), "Pause") << "the focus stays where it is while it can";
}

TEST(FocusTest, EnterSpaceAndTheSouthButtonPressTheFocusedButtonAsAFingerWould) {
  struct Case {
    const char* name;
    std::function<void(bool)> press;
  };
  const Case cases[] = {
      {"Enter", [](bool down) { Input::setKey(Key::Return, down); }},
      {"Space", [](bool down) { Input::setKey(Key::Space, down); }},
      {"the south button", [](bool down) { Input::setGamepadButton(GamepadButton::South, down); }},
  };
  for (const Case& c : cases) {
    Focus f;
    Button& ok = f.button("Ok", {0, 0});
    f.button("Next", {200, 0});
    Image& look = *ok.gameObject().getComponent<Image>();
    f.frame();
    ASSERT_EQ(f.focused(), "Ok");
    f.frame([&] { c.press(true); });
    EXPECT_EQ(look.color, ok.pressedTint) << c.name << ": held down";
    f.frame();
    EXPECT_EQ(f.clicks["Ok"], 0) << c.name << ": no click while held";
    f.frame([&] { c.press(false); });
    EXPECT_EQ(f.clicks["Ok"], 1) << c.name;
    EXPECT_EQ(look.color, Vec4(1.0f)) << c.name << ": let go";

    f.frame([&] {
      c.press(true);
      c.press(false);
    });
    EXPECT_EQ(look.color, ok.pressedTint) << c.name << ": a press within one frame shows too";
    f.frame();
    EXPECT_EQ(f.clicks["Ok"], 2) << c.name << ": and clicks once";

    f.frame([&] { c.press(true); });
    f.tapKey(Key::Right);
    f.frame([&] { c.press(false); });
    EXPECT_EQ(f.focused(), "Next");
    EXPECT_EQ(f.clicks["Ok"], 2) << c.name << ": the focus moved on before the release";
    EXPECT_EQ(f.clicks["Next"], 0) << c.name;
    EXPECT_EQ(look.color, Vec4(1.0f)) << c.name;
  }
}

TEST(FocusTest, ATouchOrTheMouseHidesTheRingAndTheNextPressOnlyBringsItBack) {
  struct Case {
    const char* name;
    std::function<void()> reach;
  };
  const Case cases[] = {
      {"the mouse moved", [] { Input::pointerMoved(); }},
      {"a finger",
       [] {
         Input::fingerDown(1, {20, 20});
         Input::fingerUp(1, {20, 20});
       }},
  };
  for (const Case& c : cases) {
    Focus f;
    f.button("One", {-100, 0});
    f.button("Two", {100, 0});
    Button& pressed = *f.buttons["One"];
    f.frame();
    EXPECT_EQ(f.ringQuads(), 9) << c.name << ": nine pieces round the focused button";
    f.frame(c.reach);
    EXPECT_EQ(f.ringQuads(), 0) << c.name;
    EXPECT_EQ(f.focused(), "One") << c.name << ": the focus stays where it was";
    f.tapKey(Key::Right);
    EXPECT_EQ(f.ringQuads(), 9) << c.name;
    EXPECT_EQ(f.focused(), "One") << c.name << ": the first press only shows where the focus is";
    f.frame(c.reach);
    f.frame([] { Input::setGamepadButton(GamepadButton::South, true); });
    f.frame([] { Input::setGamepadButton(GamepadButton::South, false); });
    EXPECT_FALSE(pressed.pressed());
    EXPECT_EQ(f.clicks["One"], 0) << c.name << ": nor does a first press of the south button";
    f.tapKey(Key::Right);
    EXPECT_EQ(f.focused(), "Two") << c.name;
  }
}

TEST(FocusTest, AHeldDirectionMovesAgainAfterTheDelayAndThenAtThePeriod) {
  struct Source {
    const char* name;
    std::function<void(bool)> hold;
  };
  const Source sources[] = {
      {"the arrow", [](bool on) { Input::setKey(Key::Right, on); }},
      {"D", [](bool on) { Input::setKey(Key::D, on); }},
      {"the D-pad", [](bool on) { Input::setGamepadButton(GamepadButton::DPadRight, on); }},
      {"the stick", [](bool on) { Input::setGamepadAxis(GamepadAxis::LeftX, on ? 0.8f : 0.0f); }},
  };
  // Frames held (at 60 a second) and how many buttons along the focus is then.
  const std::pair<int, int> holds[] = {{1, 1}, {21, 1}, {22, 2}, {42, 2}, {43, 3}, {200, 5}};
  for (const Source& s : sources) {
    for (auto [frames, moves] : holds) {
      Focus f;
      for (int i = 0; i < 6; ++i) f.button(std::to_string(i), {-300.0f + 120.0f * static_cast<float>(i), 0}, {100, 60});
      f.frame();
      ASSERT_EQ(f.focused(), "0");
      f.frame([&] { s.hold(true); });
      for (int i = 1; i < frames; ++i) f.frame();
      f.frame([&] { s.hold(false); });
      f.frames(30);
      EXPECT_EQ(f.focused(), std::to_string(moves)) << s.name << " held " << frames << " frames";
    }
  }
  Focus f;
  f.button("A", {-100, 0});
  f.button("B", {100, 0});
  f.frame();
  f.frame([] { Input::setGamepadAxis(GamepadAxis::LeftX, 0.4f); });
  f.frame();
  EXPECT_EQ(f.focused(), "A") << "a stick barely pushed moves nothing";
}

TEST(FocusTest, AButtonWithStepsTakesLeftAndRightWhileUpAndDownStillMoveTheFocus) {
  Focus f;
  Button& carousel = f.button("Carousel", {0, 0}, {300, 200});
  f.button("Beside", {300, 0});
  f.button("Below", {0, -200});
  carousel.focusFirst = true;
  std::vector<int> steps;
  carousel.onStep([&steps](int step) { steps.push_back(step); });
  f.frame();
  f.tapKey(Key::Right);
  f.tapKey(Key::A);
  f.frame([] { Input::setGamepadButton(GamepadButton::DPadRight, true); });
  f.frame([] { Input::setGamepadButton(GamepadButton::DPadRight, false); });
  EXPECT_EQ(steps, (std::vector<int>{1, -1, 1}));
  EXPECT_EQ(f.focused(), "Carousel");
  f.tapKey(Key::Down);
  EXPECT_EQ(f.focused(), "Below");
}

// White between two dark bands, just outside the button: on a dark panel and on a light one alike,
// part of the ring stands out from what is behind it.
TEST(FocusTest, TheRingStandsOutOnDarkLightAndColouredPanels) {
  const Vec4 panels[] = {{0.05f, 0.07f, 0.13f, 1.0f}, {1, 1, 1, 1},
                         {1.0f, 0.74f, 0.16f, 1.0f},  {0.9f, 0.18f, 0.22f, 1.0f},
                         {0.18f, 0.45f, 1.0f, 1.0f},  {0.2f, 0.75f, 0.35f, 1.0f}};
  for (Vec4 colour : panels) {
    Focus f;
    f.element("Panel", {800, 600}).addComponent<Image>().color = colour;
    Button& b = f.button("Button", {0, 0}, {200, 60});
    b.gameObject().getComponent<Image>()->color = colour;
    f.frame();
    const Bitmap painted = uitest::Paint(f.ui->buildQuads(), 800, 600);
    auto luminance = [&](int x, int y) {
      const uint8_t* p = &painted.rgba[(static_cast<size_t>(y) * 800 + x) * 4];
      return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255.0f;
    };
    const float behind = 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
    // Across the ring's band above the button's middle (the button's top edge is at y = 330).
    float contrast = 0.0f;
    for (int y = 330; y < 330 + 3 + Sprites::kFocusRingWidth + 2; ++y) {
      contrast = std::max(contrast, std::abs(luminance(400, y) - behind));
    }
    EXPECT_GT(contrast, 0.5f) << colour.r << " " << colour.g << " " << colour.b;
  }
}

}  // namespace
