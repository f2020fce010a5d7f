#include "engine/render/Revealed.h"

#include "engine/render/RenderSystem.h"

namespace engine {

void Revealed::OnEnable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->add(*this);
}

void Revealed::OnDisable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->remove(*this);
}

}  // namespace engine
