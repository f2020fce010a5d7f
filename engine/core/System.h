#pragma once
// An engine layer (physics, navigation, audio, drawing) plugged into the frame.

namespace engine {

class System {
 public:
  virtual ~System() = default;
  /// First in every frame, also a suspended one, with the frame's wall time: for services that
  /// count real time whatever the game does (an ad covering the game).
  virtual void unscaledFrame(float /*realDelta*/) {}
  /// After the behaviours' physics step: simulate and report contacts.
  virtual void physicsStep(float /*dt*/) {}
  /// After the frame's calls, scheduled calls and routines.
  virtual void frame(float /*dt*/) {}
  /// After the late frame: draw, with `alpha` the fraction of a physics step since the last one.
  /// A suspended frame calls only this, with `dt` 0.
  virtual void lateFrame(float /*dt*/, float /*alpha*/) {}
  /// After the old scene's objects are gone and before the new scene is built.
  virtual void sceneUnloaded() {}
  /// Right after sceneUnloaded, with the build index of the scene about to be built: the moment a
  /// scene starts from, before any of its objects exists.
  virtual void sceneLoading(int /*index*/) {}
  /// Lower runs first in each phase.
  virtual int order() const { return 0; }
};

}  // namespace engine
