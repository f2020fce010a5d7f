#pragma once
// How a surface looks: a main texture times a colour, lit by the scene's light.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  /// A material of this colour; no texture means plain white.
  static MaterialPtr create(Vec4 color = Vec4{1.0f}, TexturePtr texture = nullptr);
  /// A separate copy with the same values.
  MaterialPtr clone() const;

  const TexturePtr& mainTexture() const { return mainTexture_; }
  void setMainTexture(TexturePtr texture) { mainTexture_ = std::move(texture); }
  Vec4 color() const { return color_; }
  void setColor(Vec4 color) { color_ = color; }
  /// Unlit materials ignore the light and shadows (lamps, light bars, effects).
  bool unlit() const { return unlit_; }
  void setUnlit(bool on) { unlit_ = on; }
  /// Cut-away surfaces open up, dithered, round each revealed object they would hide from a
  /// camera; what lies behind the object stays whole.
  bool cutsAway() const { return cutsAway_; }
  void setCutsAway(bool on) { cutsAway_ = on; }

 private:
  TexturePtr mainTexture_;
  Vec4 color_{1.0f};
  bool unlit_ = false;
  bool cutsAway_ = false;
};

}  // namespace engine
