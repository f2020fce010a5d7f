#pragma once
// The steps that every destructible vehicle shares: the wreck's layer and tag, its explosion, its
// burnt look, its removal, and the impact effect of a bullet.
#include <memory>

namespace engine {
class GameObject;
class MeshRenderer;
class Texture;
struct Contact;
struct Template;
}  // namespace engine

namespace Wreck {

inline constexpr int kWreckLayer = 14;
inline constexpr float kRemoveAfter = 5.0f;

/// Wreck layer and the tag "Untagged", so auto-aim and ram rules no longer see the vehicle.
void MarkWrecked(engine::GameObject& vehicle);
/// A copy of `explosion` at the vehicle raised by `height`, with the vehicle's rotation.
void Explode(const engine::Template* explosion, engine::GameObject& vehicle, float height);
/// Gives the renderer's own material the burnt texture.
void Burn(engine::MeshRenderer* renderer, const std::shared_ptr<engine::Texture>& burnt);
/// Removes the vehicle 5 s from now.
void RemoveLater(engine::GameObject& vehicle);
/// A copy of `impact` at the first contact point, its up axis along that point's normal.
void ShowImpact(const engine::Template* impact, const engine::Contact& contact);

}  // namespace Wreck
