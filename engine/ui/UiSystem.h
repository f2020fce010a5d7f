#pragma once
// The interface layer: the window size the canvases fit, pointer routing per finger, the keyboard
// and gamepad focus, the animators' clock and the overlay quads of every canvas in drawing order.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiQuad.h"

namespace engine {

class Animator;
class Canvas;
class Graphic;

class UiSystem : public System {
 public:
  UiSystem();
  ~UiSystem() override;

  /// The running engine's interface layer, or nullptr when none was added.
  static UiSystem* current();

  /// The window size in pixels that every canvas fits.
  void setScreenSize(Vec2 pixels) { screenSize_ = pixels; }
  Vec2 screenSize() const { return screenSize_; }

  /// One pointer's state this frame, as the platform's touches or mouse report it. A press goes to
  /// the topmost raycast target under it; moves and the release go to whatever took that press.
  void feedPointer(int pointerId, Vec2 screen, PointerPhase phase);
  /// The topmost enabled raycast target whose rectangle holds the screen point, or nullptr.
  Graphic* raycast(Vec2 screen) const;
  /// Whether a raycast target drawn after the element, and not part of it, holds the screen point:
  /// something over the element would take a finger pressed there.
  bool covered(const GameObject& element, Vec2 screen) const;

  /// The keyboard and gamepad focus over the canvases' buttons.
  FocusNavigator& focus() { return focus_; }

  /// The canvases that are switched on and shown, in drawing order.
  const std::vector<Canvas*>& canvases() const { return only_.empty() ? canvases_ : only_; }
  /// Only this canvas is drawn and takes pointers, whatever else is switched on (a replay's control
  /// bar over the game it came from); nullptr shows every canvas again.
  void showOnly(Canvas* canvas);
  /// Every canvas's quads in drawing order: canvases by sort order, elements parent first, children
  /// in order, an outline before its graphic; the focus ring last, over them all.
  const std::vector<UiQuad>& buildQuads();

  /// The focus follows the keys and pad also while the game is paused or suspended under an ad.
  void unscaledFrame(float realDelta) override;
  void frame(float dt) override;
  void lateFrame(float dt, float alpha) override;
  void sceneUnloaded() override;
  int order() const override { return 100; }

  // Called by the components as they are switched on and off.
  void add(Canvas& canvas);
  void remove(Canvas& canvas);
  void add(Animator& animator);
  void remove(Animator& animator);

 private:
  struct Press;
  void collect(const Canvas& canvas, std::vector<Graphic*>& out) const;

  Vec2 screenSize_{1280.0f, 720.0f};
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> only_;  // empty, or the one canvas shown
  std::vector<Animator*> animators_;
  std::vector<Press> presses_;
  std::vector<UiQuad> quads_;
  mutable std::vector<Graphic*> scratch_;
  FocusNavigator focus_{*this};
};

}  // namespace engine
