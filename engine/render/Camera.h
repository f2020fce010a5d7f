#pragma once
// A view of the world: perspective or orthographic, drawn into a rectangle of the screen.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// A rectangle in fractions of the screen, origin lower-left.
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

class Camera : public Component {
 public:
  /// The enabled camera on an active object tagged "MainCamera"; else the first enabled camera;
  /// nullptr when there is none.
  static Camera* main();

  bool orthographic() const { return orthographic_; }
  void setOrthographic(bool on) { orthographic_ = on; }
  /// Vertical field of view in degrees (perspective).
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees);
  /// Half the view's height in world units (orthographic).
  float orthographicSize() const { return orthographicSize_; }
  void setOrthographicSize(float size);
  float nearClip() const { return near_; }
  float farClip() const { return far_; }
  void setClipPlanes(float nearClip, float farClip);
  /// Cameras draw in increasing depth; later ones draw over earlier ones.
  int depth() const { return depth_; }
  void setDepth(int depth) { depth_ = depth; }
  ViewportRect viewport() const { return viewport_; }
  void setViewport(ViewportRect rect);
  Vec4 backgroundColor() const { return background_; }
  void setBackgroundColor(Vec4 color) { background_ = color; }
  /// Whether the camera clears its rectangle's colour before drawing (depth is always cleared).
  bool clearsColor() const { return clearsColor_; }
  void setClearsColor(bool on) { clearsColor_ = on; }

  /// The pixel rectangle on the current screen: x, y, width, height.
  Vec4 pixelRect() const;
  float aspect() const;
  Mat4 projectionMatrix() const;
  /// The view matrix of a camera at this world pose.
  static Mat4 viewMatrix(Vec3 position, Quat rotation);
  /// Screen pixels (origin lower-left) of a world point; z is the distance in front of the
  /// camera along its view direction, negative behind it.
  Vec3 worldToScreenPoint(Vec3 world) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool orthographic_ = false;
  float fieldOfView_ = 60.0f;
  float orthographicSize_ = 5.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  int depth_ = 0;
  ViewportRect viewport_;
  Vec4 background_{0.19f, 0.3f, 0.47f, 1.0f};
  bool clearsColor_ = true;
};

}  // namespace engine
