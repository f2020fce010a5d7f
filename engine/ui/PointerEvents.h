#pragma once
// Press, drag and release of one pointer (a finger or the mouse), as interface elements receive them.
#include "engine/core/Math.h"

namespace engine {

class Camera;  // the renderer's

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
  Vec2 position{0.0f};  // screen pixels, origin at the lower-left corner
  int pointerId = 0;
  /// The camera the press was seen through; nullptr for an overlay canvas.
  const Camera* pressEventCamera = nullptr;
};

/// Implemented by a component (a Behaviour, a Button) that reacts to the pointer. The press goes
/// to the topmost raycast target under the pointer, or the nearest of its parents that has a
/// handler; drag and release go to whatever received that pointer's press, wherever it is now.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
};

}  // namespace engine
