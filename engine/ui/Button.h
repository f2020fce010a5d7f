#pragma once
// A pressable element: tints its image while held and calls its listeners when released over it.
// The keyboard and gamepad press it the same way through the focus (see FocusNavigator).
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Image;

class Button : public Component, public PointerHandler {
 public:
  /// Multiplies the image's colour while the button is held.
  Vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
  /// Multiplies the image's colour while the button cannot be pressed.
  Vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  /// The keyboard and gamepad focus may rest on it. Off for a button that a key already works
  /// during play (the pause button: Escape), so that play keeps every key for driving and firing.
  bool focusable = true;
  /// Takes the focus first when it comes into view with others: the screen's main action, or the
  /// current choice of a panel.
  bool focusFirst = false;

  /// Adds a listener called on every click, in the order they were added.
  void onClick(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  /// Adds a listener called with -1 or 1 when left or right is pressed while the button has the
  /// focus. Left and right then step through the button's own choices (a carousel's cars) instead
  /// of moving the focus; up and down still move it.
  void onStep(std::function<void(int)> listener) { stepListeners_.push_back(std::move(listener)); }
  bool steps() const { return !stepListeners_.empty(); }
  /// Calls the step listeners with `direction`, -1 (left) or 1 (right).
  void step(int direction);
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);
  bool pressed() const { return pressedPointer_ >= 0; }

  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e) override;
  void OnDisable() override;

 private:
  Image* image() const;
  void applyTint();

  std::vector<std::function<void()>> listeners_;
  std::vector<std::function<void(int)>> stepListeners_;
  Vec4 baseColor_{1.0f};
  bool tinted_ = false;
  bool interactable_ = true;
  int pressedPointer_ = -1;
};

}  // namespace engine
