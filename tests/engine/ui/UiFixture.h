#pragma once
// A headless engine with the interface layer, a canvas at its reference size, and a software
// painter of the overlay quads so tests can look at pixels without a GPU.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Bitmap.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

struct UiFixture {
  UiFixture();
  /// A child of `parent` (the canvas when nullptr) with a rect of this size at the centre.
  engine::GameObject& element(const std::string& name, engine::Vec2 size, engine::GameObject* parent = nullptr);

  engine::Engine engine;
  engine::UiSystem* ui;
  engine::GameObject* canvasObject;
  engine::Canvas* canvas;
};

/// Paints quads over a transparent image of the screen's size (rows bottom-up), nearest sampling.
engine::Bitmap Paint(const std::vector<engine::UiQuad>& quads, int width, int height);
/// Writes a bottom-up RGBA image as PNG.
bool WritePng(const std::string& path, const engine::Bitmap& image);

}  // namespace uitest
