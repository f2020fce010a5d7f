#include "content/Icon.h"

#include "content/Look.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr Vec4 kNight{0.09f, 0.12f, 0.21f, 1.0f};
// The first garage car's paint and trim, so the icon is the car a new player drives.
constexpr Vec4 kBody{0.86f, 0.18f, 0.16f, 1.0f};
constexpr Vec4 kTrim{0.95f, 0.95f, 0.92f, 1.0f};

}  // namespace

// Large, plain shapes first: at 16 pixels only the night square, the two lamps, the red body and
// the white turret remain, and they still read as a car chased by the police.
const engine::VectorPicture& GameIcon() {
  static const engine::VectorPicture icon = [] {
    engine::VectorPicture p;
    p.roundedBox({0.0f, 0.0f}, {0.94f, 0.94f}, 0.34f, kNight);
    for (float side : {-1.0f, 1.0f}) {
      const Vec4 lamp = side < 0.0f ? look::kLampRed : look::kLampBlue;
      p.disc({side * 0.58f, 0.58f}, 0.34f, Vec4(engine::Vec3(lamp), 0.35f));
      p.disc({side * 0.58f, 0.58f}, 0.2f, lamp);
    }
    p.roundedBox({0.0f, -0.06f}, {0.36f, 0.8f}, 0.18f, kBody);
    p.polygon({{-0.29f, 0.24f}, {0.29f, 0.24f}, {0.25f, 0.46f}, {-0.25f, 0.46f}}, look::kGlass);
    p.roundedBox({0.0f, -0.62f}, {0.26f, 0.08f}, 0.03f, look::kGlass);
    for (float side : {-1.0f, 1.0f}) p.roundedBox({side * 0.22f, 0.68f}, {0.08f, 0.05f}, 0.02f, look::kHeadlight);
    p.disc({0.0f, -0.16f}, 0.19f, kTrim);
    p.roundedBox({0.0f, 0.1f}, {0.055f, 0.2f}, 0.02f, look::kGunMetal);
    return p;
  }();
  return icon;
}

}  // namespace content
