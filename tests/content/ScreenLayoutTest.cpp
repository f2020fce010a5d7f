// Every screen of the game in every window shape it must hold, and after switching full screen
// on and off: no label, button or stick that can be seen leaves the window or lies on another.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Script/Language/TextReader.h"
#include "Script/Language/lang.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/content/Screens.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vec2;

struct Window {
  int width, height;
  const char* what;
};

// The shapes every screen must hold, then the full-screen switch both ways from two of them (the
// display of the test run is 1920 x 1200).
const Window kWindows[] = {
    {640, 480, "small"},
    {1000, 560, "narrow landscape"},
    {1280, 720, "the reference"},
    {1920, 1080, "full HD"},
    {3840, 2160, "4K"},
    {720, 1280, "portrait"},
    {1080, 1920, "portrait full HD"},
    {1920, 1200, "full screen from 1080 x 1920"},
    {1000, 560, "after leaving full screen"},
    {1920, 1200, "full screen again"},
    {1280, 720, "after leaving full screen again"},
};

// Pairs drawn one on the other on purpose. Each entry names the two objects, in drawing order.
const std::set<std::pair<std::string, std::string>> kDrawnOnEachOther = {
    // The carousel's focus frames the showroom and draws nothing itself; the message of a refused
    // purchase shows inside it, over the turntable.
    {"Carousel", "CoinsMissing"},
};

// Something a player reads or presses: a label's ink, or a button's or stick's rectangle.
struct Widget {
  const GameObject* object;
  Rect rect;
  std::string name;
};

bool Reacts(const GameObject& object) {
  for (const auto& c : object.components()) {
    if (c->isActiveAndEnabled() && engine::ComponentCast<engine::PointerHandler>(c.get())) return true;
  }
  return false;
}

// The ink of a label as it is drawn, in pixels.
bool InkOf(engine::Text& text, Rect& ink) {
  std::vector<engine::UiQuad> quads;
  text.buildQuads(quads, 1.0f);
  if (quads.empty()) return false;
  Vec2 lo(1e9f), hi(-1e9f);
  for (const engine::UiQuad& q : quads) {
    for (Vec2 c : q.corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
  }
  ink = {lo, hi - lo};
  return true;
}

// A full-window image that takes touches is a modal cover: what was drawn before it is behind it.
bool CoversTheWindow(const GameObject& object, Vec2 window) {
  const auto* image = object.getComponent<engine::Image>();
  const auto* rt = object.getComponent<engine::RectTransform>();
  if (!image || !image->enabled() || !image->raycastTarget || image->color.a < 0.5f || !rt) return false;
  const Rect r = rt->worldRect();
  return r.min.x <= 0.5f && r.min.y <= 0.5f && r.max().x >= window.x - 0.5f && r.max().y >= window.y - 0.5f;
}

void Collect(GameObject& object, Vec2 window, std::vector<Widget>& out) {
  if (!object.activeInHierarchy()) return;
  if (CoversTheWindow(object, window)) out.clear();
  const auto* rt = object.getComponent<engine::RectTransform>();
  if (rt && Reacts(object)) out.push_back({&object, rt->worldRect(), object.name()});
  if (auto* text = object.getComponent<engine::Text>(); text && text->enabled()) {
    Rect ink;
    if (InkOf(*text, ink)) out.push_back({&object, ink, "label " + object.name() + " \"" + text->text() + "\""});
  }
  const engine::Transform& t = object.transform();
  for (size_t i = 0; i < t.childCount(); ++i) Collect(t.child(i).gameObject(), window, out);
}

bool Within(const GameObject& inner, const GameObject& outer) {
  for (const engine::Transform* t = &inner.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &outer) return true;
  }
  return false;
}

// How deep two rectangles reach into each other; 0 or less when they are apart.
float Overlap(const Rect& a, const Rect& b) {
  const Vec2 lo = glm::max(a.min, b.min), hi = glm::min(a.max(), b.max());
  return std::min(hi.x - lo.x, hi.y - lo.y);
}

// What is wrong with the screen as it is drawn now, one line per fault.
std::vector<std::string> Faults(test::GameScreens& screens) {
  const Vec2 window(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  std::vector<Widget> widgets;
  for (engine::Canvas* canvas : screens.canvases()) Collect(canvas->gameObject(), window, widgets);
  std::vector<std::string> faults;
  constexpr float kPixel = 1.0f;  // anti-aliased edges may touch
  for (size_t i = 0; i < widgets.size(); ++i) {
    const Widget& a = widgets[i];
    if (a.rect.min.x < -kPixel || a.rect.min.y < -kPixel || a.rect.max().x > window.x + kPixel ||
        a.rect.max().y > window.y + kPixel) {
      faults.push_back(a.name + " leaves the window");
    }
    for (size_t j = i + 1; j < widgets.size(); ++j) {
      const Widget& b = widgets[j];
      if (Within(*a.object, *b.object) || Within(*b.object, *a.object)) continue;
      if (kDrawnOnEachOther.contains({a.object->name(), b.object->name()})) continue;
      if (Overlap(a.rect, b.rect) > kPixel) faults.push_back(a.name + " lies on " + b.name);
    }
  }
  return faults;
}

// Every label of the screen in the language, as the language buttons and the panels would show it.
void ShowLanguage(test::GameScreens& screens, int language) {
  screens.engine().prefs().setInt("Language", language);
  for (engine::Canvas* canvas : screens.canvases()) {
    std::vector<TextReader*> readers;
    canvas->gameObject().getComponentsInChildren(readers, true);
    for (TextReader* reader : readers) reader->SetLanguage();
  }
  if (screens.engine().suspended()) screens.frames(1);  // the ad card follows the language itself
}

TEST(ScreenLayout, NoLabelOrButtonLeavesTheWindowOrLiesOnAnotherInAnyShapeOrLanguage) {
  for (const test::GameScreens::Screen& screen : test::GameScreens::All()) {
    SCOPED_TRACE(screen.name);
    test::GameScreens screens;
    screen.open(screens);
    for (const Window& w : kWindows) {
      screens.resize(w.width, w.height);
      for (int language = 0; language < lang::kLanguageCount; ++language) {
        ShowLanguage(screens, language);
        for (const std::string& fault : Faults(screens)) {
          ADD_FAILURE() << screen.name << " at " << w.width << " x " << w.height << " (" << w.what << "), language "
                        << language << ": " << fault;
        }
      }
    }
  }
}

}  // namespace
