#pragma once
// Building blocks of the game's screens: elements placed by anchor, panels, localized labels,
// figures and buttons, all in one look.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Bitmap.h"

namespace engine {
struct AnimationClip;
class Button;
class GameObject;
class Image;
class Text;
class World;
}  // namespace engine

namespace content::ui {

// The palette every screen shares: night blue panels, amber highlights, siren red and blue.
inline constexpr engine::Vec4 kPanel{0.05f, 0.07f, 0.13f, 0.88f};
inline constexpr engine::Vec4 kPanelLight{0.12f, 0.16f, 0.27f, 0.95f};
inline constexpr engine::Vec4 kAmber{1.0f, 0.74f, 0.16f, 1.0f};
inline constexpr engine::Vec4 kSirenRed{0.9f, 0.18f, 0.22f, 1.0f};
inline constexpr engine::Vec4 kSirenBlue{0.18f, 0.45f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kMuted{0.7f, 0.76f, 0.88f, 1.0f};
inline constexpr engine::Vec4 kGreen{0.2f, 0.75f, 0.35f, 1.0f};

/// Where an element sits in its parent: one anchor point, the element's pivot, an offset and a size.
struct Place {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 position{0.0f, 0.0f};
  engine::Vec2 size{100.0f, 100.0f};
};

/// A screen overlay canvas laid out for 1280 x 720 and kept whole in a window of any shape, the
/// root of one screen.
engine::GameObject& Canvas(engine::World& world, const std::string& name, int sortOrder = 0);
/// A child element of `parent` with a rectangle.
engine::GameObject& Element(engine::GameObject& parent, const std::string& name, const Place& at);
/// An element that fills its parent.
engine::GameObject& Fill(engine::GameObject& parent, const std::string& name);

/// An image on the element: a sprite tinted by `color`, or the colour alone.
engine::Image& AddImage(engine::GameObject& element, engine::Vec4 color,
                        std::shared_ptr<const engine::Bitmap> sprite = nullptr);
/// A rounded panel of `color` drawn for the element's own size, so its corners stay round however
/// wide it is (a stretched square sprite would turn its ends into ovals).
engine::Image& AddPanel(engine::GameObject& element, engine::Vec4 color);
/// A label that shows entry `textCode` of the text table in the stored language. `followsButtons`
/// tags it "Texts", so the language buttons switch it at once.
engine::Text& AddLocalized(engine::GameObject& element, int textCode, int fontSize, engine::Vec4 color,
                           bool followsButtons = true);
/// A label for figures and names (scores, coins, times, car names), which no language changes.
engine::Text& AddFigure(engine::GameObject& element, const std::string& text, int fontSize, engine::Vec4 color);
/// A clip that fades a panel from one alpha to another and, when `grow` is not 1, scales it to that.
engine::AnimationClip Fade(float length, float from, float to, float grow = 1.0f);
/// A rounded button of `color` calling `onClick`; its caption is entry `textCode` (-1: none).
engine::Button& AddButton(engine::GameObject& element, engine::Vec4 color, int textCode, int fontSize,
                          std::function<void()> onClick);

}  // namespace content::ui
