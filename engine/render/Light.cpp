/*
 * Adds the light to the current render system on enable and removes it on disable, if one exists.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Light::OnEnable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->add(*this);
}

void Light::OnDisable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->remove(*this);
}

}  // namespace engine
