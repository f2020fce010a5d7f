/*
 * Keeps a renderer registered with the current render system between enable and disable, and
 * copies its material on the first request for a changeable one.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"

namespace engine {

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {}

void MeshRenderer::setMesh(MeshPtr mesh) {
  // With a negative `slot` only the pointer changes.
  mesh_ = std::move(mesh);
  // Registered again, so the bounds of its root are made again around the new mesh.
  if (RenderSystem* r = slot >= 0 ? CurrentRenderSystem() : nullptr) {
    r->remove(*this);
    r->add(*this);
  }
}

void MeshRenderer::setSharedMaterial(MaterialPtr material) {
  material_ = std::move(material);
  // The next material() call must copy again, or it would change the newly shared material.
  ownMaterial_ = false;
}

Material& MeshRenderer::material() {
  if (!ownMaterial_) {
    material_ = material_ ? material_->clone() : Material::create();
    ownMaterial_ = true;
  }
  return *material_;
}

void MeshRenderer::OnEnable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->add(*this);
}

void MeshRenderer::OnDisable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->remove(*this);
}

}  // namespace engine
