/*
 * Changes a vehicle into a wreck through small steps that hold no state of their own. Callers
 * choose the order and pass in their templates, renderer and texture; a null template or renderer
 * just skips its effect.
 */
#include "Script/AI/Wreck.h"

#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/physics/Contact.h"
#include "engine/render/MeshRenderer.h"

namespace Wreck {

void MarkWrecked(engine::GameObject& vehicle) {
  vehicle.setLayer(kWreckLayer);
  vehicle.setTag(kTagUntagged);
}

void Explode(const engine::Template* explosion, engine::GameObject& vehicle, float height) {
  if (!explosion) return;
  engine::Transform& t = vehicle.transform();
  engine::Objects::Instantiate(*explosion, t.position() + engine::Vec3(0.0f, height, 0.0f), t.rotation());
}

void Burn(engine::MeshRenderer* renderer, const std::shared_ptr<engine::Texture>& burnt) {
  if (renderer) renderer->material().setMainTexture(burnt);
}

void RemoveLater(engine::GameObject& vehicle) { engine::Objects::Destroy(vehicle, kRemoveAfter); }

void ShowImpact(const engine::Template* impact, const engine::Contact& contact) {
  // A contact without points has no first point to read, so it shows nothing.
  if (!impact || contact.points.empty()) return;
  const auto& first = contact.points.front();
  engine::Objects::Instantiate(*impact, first.point, engine::FromToRotation(engine::kUp, first.normal));
}

}  // namespace Wreck
