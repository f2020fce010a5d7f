/*
 * Converts a screen point into stick input, giving nothing when the background has no rect, no
 * size or the point cannot be converted.
 */
#include "Script/Controller/StickMapping.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

std::optional<StickReading> ReadStick(const engine::Image& background, const engine::PointerEvent& e) {
  auto* rect = background.gameObject().getComponent<engine::RectTransform>();
  if (!rect) return std::nullopt;
  engine::Vec2 local;
  if (!rect->screenPointToLocalPoint(e.position, e.pressEventCamera, local)) return std::nullopt;
  engine::Vec2 size = rect->size();
  if (size.x == 0.0f || size.y == 0.0f) return std::nullopt;
  // Local x runs from -width to 0 and y from 0 to height: on a 200 by 200 background, (-50, 150)
  // gives (0.5, 0, 0.5).
  engine::Vec3 input(2.0f * local.x / size.x + 1.0f, 0.0f, 2.0f * local.y / size.y - 1.0f);
  if (engine::Length(input) > 1.0f) input = engine::Normalized(input);
  return StickReading{input, size};
}
