#pragma once
// The keyboard and gamepad focus over the interface's buttons. One button holds the focus and is
// drawn with a ring; the arrows, W A S D, the D-pad and the left stick move it to the nearest button
// in that direction on screen (again and again while held), and Enter, Space or the pad's south
// button press it as a finger would: it tints while held and clicks on release.
//
// How a screen or panel takes part: by holding buttons. Any button that is active, interactable
// and focusable, whose centre is on screen and under no raycast target drawn over it (a modal
// cover, a panel opened on top), can take the focus, so a panel that covers the others has the
// focus to itself and a screen without such buttons (play) has none. When the focused button goes
// away the focus returns to the button it was on when something covered it, once that can be
// pressed again (a closing panel gives it back to the button that opened it); otherwise it goes to
// the first button in view: one marked `focusFirst`, else the highest, then the leftmost. So a new
// panel needs at most one line, `button.focusFirst = true`, when its first button is not its
// highest; `focusable = false` keeps a button out; a button with step listeners (a carousel) takes
// left and right itself.
//
// A touch or the mouse hides the ring; the next key or pad press shows it again where it was and
// does nothing else.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiQuad.h"

namespace engine {

class Button;
class UiSystem;

class FocusNavigator {
 public:
  enum class Direction : uint8_t { Up, Down, Left, Right };
  /// A held direction moves again after this many seconds, and then again at this period.
  static constexpr float kRepeatDelay = 0.35f;
  static constexpr float kRepeatPeriod = 0.35f;
  /// Canvas units between a button's edge and its ring.
  static constexpr float kRingGap = 3.0f;

  explicit FocusNavigator(const UiSystem& ui);

  /// The running engine's navigator, or nullptr without an interface.
  static FocusNavigator* current();

  /// The button with the focus, or nullptr: during play, or while no button can be pressed.
  Button* focused() const { return focused_.get(); }
  /// The ring shows: the player's last input came from the keyboard or a gamepad.
  bool shown() const { return shown_; }

  /// Follows this frame's keys and pad, in unscaled seconds, so a paused game's panel still moves.
  void update(float realDelta);
  /// Keeps the focus on a button that can take it, else moves it: back to the button it came from,
  /// or to the first in view. Also run before the frame is drawn, so the ring never shows on a
  /// panel that closed, or under one that opened, later in the frame.
  void settle();
  /// Moves the focus to the nearest button in the direction on screen; none there leaves it.
  void move(Direction direction);
  /// Appends the ring around the focused button while it shows, over everything else.
  void appendRing(std::vector<UiQuad>& out) const;
  /// Forgets the focus and the buttons it came from: their scene is gone.
  void clear();

 private:
  struct Candidate {
    Button* button;
    Rect rect;
  };

  bool canTakeFocus(const Button& button) const;
  bool onShownCanvas(const Button& button) const;
  bool coveredInView(const Button& button) const;
  void collect();
  Button* firstInView() const;
  Button* openerInView();
  void steer(float realDelta, std::optional<Direction> stick);
  void act(Direction direction);
  void confirm();
  void letGo(bool click);

  const UiSystem& ui_;
  Ref<Button> focused_;
  Ref<Button> pressing_;              // held down by the keys or pad, clicked when they let go
  std::vector<Ref<Button>> openers_;  // buttons the focus was on when something covered them
  std::vector<Candidate> candidates_;
  bool shown_ = true;                   // as the desktop starts: on the keyboard
  std::optional<Direction> repeating_;  // the held direction that moves again
  float repeatIn_ = 0.0f;
  std::optional<Direction> stick_;  // where the stick pointed in the last frame
};

}  // namespace engine
