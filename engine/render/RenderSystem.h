#pragma once
// The drawing layer: every camera, then the overlay, once per frame. The GL form draws into the
// window's context; the null form keeps every component's state and draws nothing.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class Revealed;
class TextMesh;
class TrailRenderer;
class Transform;
struct LightView;

/// What one kind of pass drew: the shadow map, or every camera together.
struct PassStats {
  int drawCalls = 0;
  int instances = 0;
};

struct RenderStats {
  int drawCalls = 0;  // every pass, sprites and overlay included
  int instances = 0;  // mesh instances of the frame, before any was dropped as out of view
  int cameras = 0;
  PassStats shadowPass;
  PassStats cameraPasses;
};

class RenderSystem : public System {
 public:
  /// Draws nothing (headless runs and tests).
  static std::unique_ptr<RenderSystem> createNull();
  /// Draws with OpenGL into the current context; nullptr (with a warning) if it lacks GL 3.3.
  static std::unique_ptr<RenderSystem> createGl();
  ~RenderSystem() override;

  void physicsStep(float dt) override;
  void frame(float dt) override;
  void lateFrame(float dt, float alpha) override;
  void sceneUnloaded() override;
  int order() const override { return 1000; }

  Vec3 ambientLight() const { return ambient_; }
  void setAmbientLight(Vec3 color) { ambient_ = color; }
  /// Figures of the last drawn frame.
  const RenderStats& stats() const { return stats_; }
  /// Whether this form draws pictures at all (false for the null form), and does so now.
  bool draws() const;
  /// Draws only the interface, over the picture another engine drew into the window this frame (a
  /// replay under its control bar): no camera is drawn and nothing is cleared.
  void setInterfaceOnly(bool on) { interfaceOnly_ = on; }
  /// Draws this engine's screen scaled into `area` (x, y, width, height in pixels) of a window of
  /// `window` pixels, with black beside it: a replay made in another window shape keeps its own
  /// layout and shows whole. An empty area draws over the whole window, as by default.
  void setWindowArea(Vec2 window, Vec4 area);
  /// Whether a picture was drawn in the last frame (false for the null form).
  bool drewFrame() const { return drewFrame_; }
  /// Switched off, frames go by undrawn and lay out no interface (a check that looks at a few
  /// moments of a long replay draws just those; a replay runs ahead to where it is watched).
  void setDrawing(bool on) { drawing_ = on; }
  /// The share of the window's width and height the cameras draw at, scaled up to the window
  /// before the overlay goes on at full size (1: the window's own pixels). Kept to 0.25 to 1.
  float resolutionScale() const { return resolutionScale_; }
  void setResolutionScale(float scale);
  /// Where `t` is drawn in this frame: between its last two physics-step poses when only the
  /// physics steps moved it, else where it is.
  Mat4 drawnMatrix(const Transform& t);

  // Registration by the components.
  void add(MeshRenderer& r);
  void remove(MeshRenderer& r);
  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);
  void add(ParticleSystem& p);
  void remove(ParticleSystem& p);
  void add(TrailRenderer& t);
  void remove(TrailRenderer& t);
  void add(TextMesh& t);
  void remove(TextMesh& t);
  void add(Revealed& r);
  void remove(Revealed& r);

  struct Scene;   // what is registered, and the poses of moving objects
  class Backend;  // GL or null
  /// The registered objects (tests, the backend).
  Scene& scene() { return *scene_; }

 private:
  explicit RenderSystem(std::unique_ptr<Backend> backend);
  void collectViews();
  void passVolumes(const LightView& light);
  void findSeenRoots();
  void gatherInstances();
  void cullPasses(const LightView& light);
  void placeReveals();
  std::unique_ptr<Scene> scene_;
  std::unique_ptr<Backend> backend_;
  Vec3 ambient_{0.45f, 0.47f, 0.55f};
  RenderStats stats_;
  bool drewFrame_ = false;
  bool drawing_ = true;
  bool interfaceOnly_ = false;
  Vec2 window_{0.0f};
  Vec4 area_{0.0f};
  float alpha_ = 1.0f;
  float resolutionScale_ = 1.0f;
};

/// The render system of the running engine, or nullptr.
RenderSystem* CurrentRenderSystem();

}  // namespace engine
