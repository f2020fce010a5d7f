#pragma once
// The interface's sprites, drawn in code once and shared. Shapes are white so an image's colour
// tints them; medals and the coin carry their own colours.
#include <memory>

#include "engine/ui/Bitmap.h"

namespace engine {

enum class Medal { Bronze, Silver, Gold, Platinum };

class Sprites {
 public:
  /// A white panel with rounded corners.
  static std::shared_ptr<const Bitmap> roundedPanel();
  static std::shared_ptr<const Bitmap> circle();
  /// The touch stick's background ring and its knob.
  static std::shared_ptr<const Bitmap> stickRing();
  static std::shared_ptr<const Bitmap> stickKnob();
  /// An arrow pointing up (toward the top of the image).
  static std::shared_ptr<const Bitmap> arrow();
  /// A 128 x 128 five-pointed star, the tile of the star strip.
  static std::shared_ptr<const Bitmap> star();
  static std::shared_ptr<const Bitmap> medal(Medal kind);
  static std::shared_ptr<const Bitmap> coin();
  static std::shared_ptr<const Bitmap> pauseIcon();
  /// A triangle pointing right: play.
  static std::shared_ptr<const Bitmap> playIcon();
  static std::shared_ptr<const Bitmap> soundIcon();
  /// The speaker crossed out: sound is off.
  static std::shared_ptr<const Bitmap> soundOffIcon();
  /// The keyboard focus's ring: a rounded white band between two dark ones, so it shows on a light
  /// panel as on a dark one. It is drawn nine-sliced: `kFocusRingCorner` pixels at each edge hold
  /// the corners, the band is `kFocusRingWidth` pixels wide, one pixel to one canvas unit.
  static std::shared_ptr<const Bitmap> focusRing();
  static constexpr int kFocusRingSize = 64;
  static constexpr int kFocusRingCorner = 30;
  static constexpr int kFocusRingWidth = 8;
};

}  // namespace engine
