/*
 * Feeds random touches and key presses to the game, one gesture at a time. unscaledFrame either
 * carries on the gesture in progress or counts down a pause and starts the next. startGesture
 * draws the kind, and tapButton aims at a button found by probing the screen. Counts gathered on
 * the way end up in report.
 */
#include "app/Monkey.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace app {

namespace {

// Finer than the smallest button (54 pixels), so every button a finger could reach is found.
constexpr float kProbeSpacing = 40.0f;
constexpr int64_t kFinger = 7;

// Keys the game reads, and one it does not.
constexpr engine::Key kKeys[] = {engine::Key::Escape, engine::Key::Space, engine::Key::Return, engine::Key::Left,
                                 engine::Key::Right,  engine::Key::Up,    engine::Key::Down,   engine::Key::W,
                                 engine::Key::A,      engine::Key::S,     engine::Key::D,      engine::Key::F5};

// The first two fields of statm are total and resident size in pages: 2560 resident pages of 4096
// bytes make 10 MB. Both stay 0 if the file cannot be read.
double ResidentMb() {
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace

void Monkey::unscaledFrame(float realDelta) {
  clock_ += realDelta;
  // Zero stands for not yet measured, so a run shorter than a minute reports 0.
  if (rssAtMinute_ == 0.0 && clock_ >= 60.0) rssAtMinute_ = ResidentMb();
  if (gesture_.frames > 0) {
    continueGesture();
  } else if (--idleFrames_ <= 0) {
    startGesture();
    idleFrames_ = between(6, 90);
  }
}

void Monkey::startGesture() {
  // Out of 100 draws about 55 tap a button, 15 swipe, 15 touch, 12 press a key and 3 cancel. With
  // no button to tap, a pick below 55 falls through to the swipe.
  int pick = between(0, 99);
  gesture_ = {};
  if (pick < 55 && tapButton()) return;
  if (pick < 70) {  // a swipe across the middle, as the garage is turned
    gesture_ = {.frames = between(4, 30),
                .finger = true,
                .at = anywhere(),
                .step = {static_cast<float>(between(-40, 40)), static_cast<float>(between(-4, 4))}};
    ++gestures_["swipe"];
  } else if (pick < 85) {  // a tap or a drag anywhere, the sticks included
    gesture_ = {.frames = between(1, 120),
                .finger = true,
                .at = anywhere(),
                .step = {static_cast<float>(between(-6, 6)), static_cast<float>(between(-6, 6))}};
    ++gestures_["touch"];
  } else if (pick < 97) {
    gesture_ = {.frames = between(1, 90), .key = between(0, static_cast<int>(std::size(kKeys)) - 1)};
    engine::Input::setKey(kKeys[gesture_.key], true);
    ++gestures_["key"];
    return;
  } else {
    // gesture_ keeps its zero frames here, so the next call goes back to counting the pause.
    engine::Input::cancelTouches();
    ++gestures_["cancel"];
    return;
  }
  engine::Input::fingerDown(kFinger, gesture_.at);
}

void Monkey::continueGesture() {
  // The last frame only releases: a swipe of 4 frames moves three times and lifts on the fourth
  // call.
  if (--gesture_.frames > 0) {
    if (gesture_.finger && gesture_.step != engine::Vec2(0.0f)) {
      gesture_.at += gesture_.step;
      engine::Input::fingerMove(kFinger, gesture_.at);
    }
    return;
  }
  if (gesture_.finger) engine::Input::fingerUp(kFinger, gesture_.at);
  if (gesture_.key >= 0) engine::Input::setKey(kKeys[gesture_.key], false);
}

bool Monkey::tapButton() {
  findButtons();
  if (targets_.empty()) return false;
  // Each button equally likely, however large it is.
  std::vector<engine::Button*> buttons;
  // A large button is hit by many probes, so duplicates are dropped before the draw.
  for (const Target& t : targets_) {
    if (std::find(buttons.begin(), buttons.end(), t.button) == buttons.end()) buttons.push_back(t.button);
  }
  engine::Button* chosen = buttons[static_cast<size_t>(between(0, static_cast<int>(buttons.size()) - 1))];
  std::vector<engine::Vec2> points;
  for (const Target& t : targets_) {
    if (t.button == chosen) points.push_back(t.point);
  }
  gesture_ = {.frames = between(1, 12),
              .finger = true,
              .at = points[static_cast<size_t>(between(0, static_cast<int>(points.size()) - 1))]};
  ++presses_[chosen->gameObject().name()];
  engine::Input::fingerDown(kFinger, gesture_.at);
  return true;
}

// Probes the screen as a finger would: whatever is on top at a point is what a tap there presses.
void Monkey::findButtons() {
  // Rebuilt for each tap, as buttons found earlier may be gone or covered by now.
  targets_.clear();
  engine::UiSystem* ui = engine::UiSystem::current();
  if (!ui) return;
  for (float y = kProbeSpacing / 2; y < static_cast<float>(engine::Screen::height()); y += kProbeSpacing) {
    for (float x = kProbeSpacing / 2; x < static_cast<float>(engine::Screen::width()); x += kProbeSpacing) {
      engine::Graphic* hit = ui->raycast({x, y});
      // The topmost graphic may be a label inside the button, so the search goes up through its
      // parents.
      auto* button = hit ? hit->gameObject().getComponentInParent<engine::Button>() : nullptr;
      if (button && button->enabled() && button->interactable()) targets_.push_back({button, {x, y}});
    }
  }
}

engine::Vec2 Monkey::anywhere() {
  // between includes both ends, so the last pixel is the size minus 1.
  return {static_cast<float>(between(0, engine::Screen::width() - 1)),
          static_cast<float>(between(0, engine::Screen::height() - 1))};
}

std::string Monkey::report() const {
  nlohmann::ordered_json j;
  j["presses"] = presses_;
  j["gestures"] = gestures_;
  j["rss_mb_after_first_minute"] = rssAtMinute_;
  j["rss_mb_at_end"] = ResidentMb();
  return j.dump();
}

}  // namespace app
