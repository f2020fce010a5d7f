#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Sprites.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {

using Direction = FocusNavigator::Direction;

// The keys and pad press the focused button as a finger would, under a pointer of their own.
constexpr int kFocusPointer = 1000;
// Buttons the focus can come back to: panels opened on top of each other, with room to spare.
constexpr size_t kMaxOpeners = 8;
constexpr float kStickPushed = 0.5f;
// With no button straight ahead, the nearest is the one least far ahead plus twice as far to the
// side: the focus goes the way the player points rather than to whatever is closest.
constexpr float kSidewaysWeight = 2.0f;
// Centres this close count as one row or one column.
constexpr float kSameLine = 1.0f;

constexpr std::array<Direction, 4> kDirections = {Direction::Up, Direction::Down, Direction::Left, Direction::Right};

struct DirectionInput {
  Key key;
  Key letter;
  GamepadButton pad;
  Vec2 screen;  // y up
};

const DirectionInput& InputOf(Direction d) {
  static constexpr std::array<DirectionInput, 4> kInputs = {
      DirectionInput{Key::Up, Key::W, GamepadButton::DPadUp, {0, 1}},
      DirectionInput{Key::Down, Key::S, GamepadButton::DPadDown, {0, -1}},
      DirectionInput{Key::Left, Key::A, GamepadButton::DPadLeft, {-1, 0}},
      DirectionInput{Key::Right, Key::D, GamepadButton::DPadRight, {1, 0}},
  };
  return kInputs[static_cast<size_t>(d)];
}

bool Horizontal(Direction d) { return d == Direction::Left || d == Direction::Right; }

// Where the left stick points, along its larger deflection, once pushed past half way.
std::optional<Direction> StickDirection() {
  const Vec2 stick(Input::gamepadAxis(GamepadAxis::LeftX), Input::gamepadAxis(GamepadAxis::LeftY));
  if (std::max(std::abs(stick.x), std::abs(stick.y)) < kStickPushed) return std::nullopt;
  if (std::abs(stick.x) >= std::abs(stick.y)) return stick.x > 0.0f ? Direction::Right : Direction::Left;
  return stick.y > 0.0f ? Direction::Up : Direction::Down;
}

bool Held(Direction d, std::optional<Direction> stick) {
  const DirectionInput& in = InputOf(d);
  return Input::getKey(in.key) || Input::getKey(in.letter) || Input::getGamepadButton(in.pad) || stick == d;
}

bool Pressed(Direction d, std::optional<Direction> stick, std::optional<Direction> stickBefore) {
  const DirectionInput& in = InputOf(d);
  return Input::getKeyDown(in.key) || Input::getKeyDown(in.letter) || Input::getGamepadButtonDown(in.pad) ||
         (stick == d && stickBefore != d);
}

bool ConfirmDown() {
  return Input::getKeyDown(Key::Return) || Input::getKeyDown(Key::Space) ||
         Input::getGamepadButtonDown(GamepadButton::South);
}

bool ConfirmHeld() {
  return Input::getKey(Key::Return) || Input::getKey(Key::Space) || Input::getGamepadButton(GamepadButton::South);
}

bool OnScreen(Vec2 point, Vec2 screen) {
  return point.x >= 0.0f && point.y >= 0.0f && point.x <= screen.x && point.y <= screen.y;
}

template <class Visit>
void EachActive(GameObject& object, Visit& visit) {
  if (!object.activeInHierarchy()) return;
  visit(object);
  const Transform& t = object.transform();
  for (size_t i = 0; i < t.childCount(); ++i) EachActive(t.child(i).gameObject(), visit);
}

// Of two buttons in view, the one a reader meets first: the higher, then the one further left.
bool ReadFirst(const Rect& a, const Rect& b) {
  const float dy = a.center().y - b.center().y;
  if (std::abs(dy) > kSameLine) return dy > 0.0f;
  return a.center().x < b.center().x;
}

// Whether the two rectangles share some of the line across the direction: one lies straight
// ahead of the other.
bool InBeam(const Rect& from, const Rect& to, Direction d) {
  if (Horizontal(d)) return to.min.y < from.max().y && to.max().y > from.min.y;
  return to.min.x < from.max().x && to.max().x > from.min.x;
}

// The ring's nine pieces: corners at their size, edges and middle stretched.
void NineSlice(const Rect& r, float corner, Vec4 color, std::vector<UiQuad>& out) {
  const Bitmap* ring = Sprites::focusRing().get();
  const float uvCorner = static_cast<float>(Sprites::kFocusRingCorner) / Sprites::kFocusRingSize;
  const float xs[4] = {r.min.x, r.min.x + corner, r.max().x - corner, r.max().x};
  const float ys[4] = {r.min.y, r.min.y + corner, r.max().y - corner, r.max().y};
  const float uv[4] = {0.0f, uvCorner, 1.0f - uvCorner, 1.0f};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      UiQuad q;
      q.bitmap = ring;
      q.color = color;
      q.corners[0] = {xs[i], ys[j]};
      q.corners[1] = {xs[i + 1], ys[j]};
      q.corners[2] = {xs[i + 1], ys[j + 1]};
      q.corners[3] = {xs[i], ys[j + 1]};
      q.uv[0] = {uv[i], uv[j]};
      q.uv[1] = {uv[i + 1], uv[j]};
      q.uv[2] = {uv[i + 1], uv[j + 1]};
      q.uv[3] = {uv[i], uv[j + 1]};
      out.push_back(q);
    }
  }
}

// How visible the element is through the fading panels it sits in.
float FadedAlpha(const GameObject& object) {
  float alpha = 1.0f;
  for (const Transform* t = &object.transform(); t; t = t->parent()) {
    const Animator* a = t->gameObject().getComponent<Animator>();
    if (a && a->isActiveAndEnabled()) alpha *= a->alpha();
  }
  return alpha;
}

Rect RectOf(const Button& button) { return button.gameObject().getComponent<RectTransform>()->worldRect(); }

}  // namespace

FocusNavigator::FocusNavigator(const UiSystem& ui) : ui_(ui) {
  openers_.reserve(kMaxOpeners);
  candidates_.reserve(64);
}

FocusNavigator* FocusNavigator::current() {
  UiSystem* ui = UiSystem::current();
  return ui ? &ui->focus() : nullptr;
}

// ---- Which buttons can hold the focus ----------------------------------------------------------

bool FocusNavigator::canTakeFocus(const Button& button) const {
  return button.isActiveAndEnabled() && button.interactable() && button.focusable &&
         button.gameObject().getComponent<RectTransform>() && onShownCanvas(button) && !coveredInView(button);
}

// A canvas shown alone (a replay's bar) leaves the others' buttons switched on but out of sight.
bool FocusNavigator::onShownCanvas(const Button& button) const {
  const std::vector<Canvas*>& shown = ui_.canvases();
  for (const Transform* t = &button.gameObject().transform(); t; t = t->parent()) {
    const Canvas* canvas = t->gameObject().getComponent<Canvas>();
    if (canvas && std::find(shown.begin(), shown.end(), canvas) != shown.end()) return true;
  }
  return false;
}

// Off screen, or under something drawn over its centre that takes the pointer there.
bool FocusNavigator::coveredInView(const Button& button) const {
  const Vec2 centre = RectOf(button).center();
  return !OnScreen(centre, ui_.screenSize()) || ui_.covered(button.gameObject(), centre);
}

void FocusNavigator::collect() {
  candidates_.clear();
  auto visit = [this](GameObject& object) {
    for (const auto& c : object.components()) {
      auto* button = ComponentCast<Button>(c.get());
      if (button && canTakeFocus(*button)) candidates_.push_back({button, RectOf(*button)});
    }
  };
  for (const Canvas* canvas : ui_.canvases()) EachActive(canvas->gameObject(), visit);
}

Button* FocusNavigator::firstInView() const {
  const Candidate* first = nullptr;
  for (const Candidate& c : candidates_) {
    if (!first || (c.button->focusFirst && !first->button->focusFirst) ||
        (c.button->focusFirst == first->button->focusFirst && ReadFirst(c.rect, first->rect))) {
      first = &c;
    }
  }
  return first ? first->button : nullptr;
}

// The latest button the focus was taken from that can be pressed again; those that went away
// for good, and those covered later than it, are forgotten.
Button* FocusNavigator::openerInView() {
  for (size_t i = openers_.size(); i-- > 0;) {
    Button* opener = openers_[i].get();
    if (!opener || !opener->gameObject().activeInHierarchy()) {
      openers_.erase(openers_.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    for (const Candidate& c : candidates_) {
      if (c.button != opener) continue;
      openers_.resize(i);
      return opener;
    }
  }
  return nullptr;
}

// The focus stays while its button can be pressed. A button covered by a panel (or pushed off
// screen) is remembered to come back to; one that was switched off or made inactive is not.
void FocusNavigator::settle() {
  Button* current = focused_.get();
  if (current && canTakeFocus(*current)) return;
  if (current && current->isActiveAndEnabled() && current->interactable() && current->focusable) {
    if (openers_.size() == kMaxOpeners) openers_.erase(openers_.begin());
    openers_.emplace_back(current);
  }
  focused_.reset();
  collect();
  if (candidates_.empty()) return;
  Button* opener = openerInView();
  focused_.reset(opener ? opener : firstInView());
}

// ---- Moving ------------------------------------------------------------------------------------

// The nearest button straight ahead (sharing some of the line across the direction), the one
// less to the side on a tie; else the nearest anywhere ahead, its sideways distance counted twice.
void FocusNavigator::move(Direction direction) {
  Button* from = focused_.get();
  if (!from) return;
  collect();
  const Rect start = RectOf(*from);
  const Vec2 ahead = InputOf(direction).screen;
  const Vec2 across(ahead.y, ahead.x);
  struct Reach {
    bool beam;
    float forward;
    float sideways;
    // Nearer: any button straight ahead before the others; among those straight ahead the
    // nearest, then the least to the side; among the others the least weighted distance.
    bool before(const Reach& o) const {
      if (beam != o.beam) return beam;
      if (!beam) return forward + kSidewaysWeight * sideways < o.forward + kSidewaysWeight * o.sideways;
      return forward != o.forward ? forward < o.forward : sideways < o.sideways;
    }
  };
  const Candidate* best = nullptr;
  Reach bestReach{};
  for (const Candidate& c : candidates_) {
    const Vec2 d = c.rect.center() - start.center();
    const Reach reach{InBeam(start, c.rect, direction), glm::dot(d, ahead), std::abs(glm::dot(d, across))};
    if (c.button == from || reach.forward < kSameLine) continue;
    if (!best || reach.before(bestReach)) {
      best = &c;
      bestReach = reach;
    }
  }
  if (best) focused_.reset(best->button);
}

// A direction newly pressed acts at once; held, it acts again after the delay, then at the period.
void FocusNavigator::steer(float realDelta, std::optional<Direction> stick) {
  for (Direction d : kDirections) {
    if (!Pressed(d, stick, stick_)) continue;
    act(d);
    repeating_ = d;
    repeatIn_ = kRepeatDelay;
    return;
  }
  if (!repeating_ || !Held(*repeating_, stick)) {
    repeating_.reset();
    return;
  }
  repeatIn_ -= realDelta;
  if (repeatIn_ > 0.0f) return;
  repeatIn_ += kRepeatPeriod;
  act(*repeating_);
}

void FocusNavigator::act(Direction direction) {
  Button* button = focused_.get();
  if (button && button->steps() && Horizontal(direction)) {
    button->step(direction == Direction::Right ? 1 : -1);
    return;
  }
  move(direction);
}

// ---- Pressing ----------------------------------------------------------------------------------

// Down on Enter, Space or the south button, as a finger on the button's centre; up when they let
// go, which clicks unless the focus moved on meanwhile.
void FocusNavigator::confirm() {
  if (pressing_ && pressing_ != focused_) letGo(false);
  if (ConfirmDown() && focused_ && !pressing_) {
    Button* button = focused_.get();
    button->OnPointerDown({RectOf(*button).center(), kFocusPointer, nullptr});
    pressing_.reset(button);
  }
  if (pressing_ && !ConfirmHeld()) letGo(true);
}

// Lifted away from the button, as a finger that slid off it, the press ends without a click.
void FocusNavigator::letGo(bool click) {
  Button* button = pressing_.get();
  pressing_.reset();
  if (!button) return;
  const Vec2 at = click ? RectOf(*button).center() : Vec2(-1.0e9f);
  button->OnPointerUp({at, kFocusPointer, nullptr});
}

// ---- The frame ---------------------------------------------------------------------------------

void FocusNavigator::update(float realDelta) {
  const bool wasShown = shown_;
  shown_ = Input::lastDevice() != InputDevice::Pointer;
  settle();
  const std::optional<Direction> stick = StickDirection();
  // A finger or the mouse took over: a press held by the keys ends without a click.
  if (!shown_) {
    letGo(false);
    repeating_.reset();
  } else if (wasShown) {
    steer(realDelta, stick);
    confirm();
  }
  // The press that brings the ring back only shows where the focus is.
  stick_ = stick;
}

void FocusNavigator::appendRing(std::vector<UiQuad>& out) const {
  const Button* button = focused_.get();
  if (!shown_ || !button) return;
  const RectTransform* rt = button->gameObject().getComponent<RectTransform>();
  const float scale = glm::length(rt->localToScreen().linear[0]);
  const float reach = (kRingGap + Sprites::kFocusRingWidth) * scale;
  const Rect r = rt->worldRect();
  const Rect ring{r.min - Vec2(reach), r.size + Vec2(2.0f * reach)};
  const float corner = std::min({Sprites::kFocusRingCorner * scale, ring.size.x * 0.5f, ring.size.y * 0.5f});
  NineSlice(ring, corner, Vec4(1.0f, 1.0f, 1.0f, FadedAlpha(button->gameObject())), out);
}

void FocusNavigator::clear() {
  focused_.reset();
  pressing_.reset();
  openers_.clear();
  repeating_.reset();
}

}  // namespace engine
