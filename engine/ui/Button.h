#pragma once
// A pressable element: tints its image while held and calls its listeners when released over it.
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

  /// Adds a listener called on every click, in the order they were added.
  void onClick(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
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
  Vec4 baseColor_{1.0f};
  bool tinted_ = false;
  bool interactable_ = true;
  int pressedPointer_ = -1;
};

}  // namespace engine
