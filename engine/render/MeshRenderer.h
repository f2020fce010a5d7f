#pragma once
// Draws a mesh with a material at its object's placement.
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(MeshPtr mesh, MaterialPtr material);

  const MeshPtr& mesh() const { return mesh_; }
  void setMesh(MeshPtr mesh);
  /// The material as set, which copies of a template share (or this renderer's own copy once made).
  const MaterialPtr& sharedMaterial() const { return material_; }
  void setSharedMaterial(MaterialPtr material);
  /// This renderer's own material: the first call makes a copy of the shared one, so changing
  /// it leaves every other renderer alone.
  Material& material();
  bool castShadows() const { return castShadows_; }
  void setCastShadows(bool on) { castShadows_ = on; }
  /// A still renderer never moves, comes or goes while its scene runs (the city itself): its shadow
  /// is drawn once into the light's still map, and again only when the view has gone far.
  bool still() const { return still_; }
  void setStill(bool on) { still_ = on; }

  void OnEnable() override;
  void OnDisable() override;

  /// The render system's bookkeeping.
  int slot = -1;

 private:
  MeshPtr mesh_;
  MaterialPtr material_;
  bool ownMaterial_ = false;
  bool castShadows_ = true;
  bool still_ = false;
};

}  // namespace engine
