/*
 * Draws a badge for each achievement out of flat vector shapes and hands it out as a bitmap.
 * Picture() chooses the shapes by id and builds them from the small helpers above it;
 * AchievementIcon() rasterises the result once and keeps it. Coordinates run from about -1 to 1
 * with the badge's centre at the origin and y up. Shapes cover those added before them, so the
 * order of the calls is part of each drawing.
 */
#include "content/AchievementIcons.h"

#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "content/Look.h"
#include "engine/ui/VectorPicture.h"

namespace content {

namespace {

using engine::Vec2;
using engine::Vec4;
using engine::VectorPicture;

// The badge's background as well as a paint: a shape in this colour laid over another looks like a
// hole in it, as in the key's bow and the sights' ring.
constexpr Vec4 kNight{0.08f, 0.1f, 0.18f, 1.0f};
constexpr Vec4 kWhite{0.96f, 0.96f, 0.94f, 1.0f};
constexpr Vec4 kAmber{1.0f, 0.74f, 0.16f, 1.0f};
constexpr Vec4 kFire{1.0f, 0.45f, 0.1f, 1.0f};
constexpr Vec4 kEnemyRed{0.86f, 0.18f, 0.16f, 1.0f};
constexpr Vec4 kGreen{0.3f, 0.85f, 0.4f, 1.0f};
constexpr Vec4 kSteel{0.62f, 0.66f, 0.74f, 1.0f};
// Each kind of deed has its badge's rim: police, enemies, the clock, the garage and the coins.
constexpr Vec4 kPoliceRim{0.18f, 0.45f, 1.0f, 1.0f};
constexpr Vec4 kEnemyRim{0.9f, 0.18f, 0.22f, 1.0f};
constexpr Vec4 kTimeRim{0.3f, 0.78f, 0.7f, 1.0f};
constexpr Vec4 kGarageRim{0.7f, 0.5f, 0.95f, 1.0f};
constexpr Vec4 kGoldRim{1.0f, 0.74f, 0.16f, 1.0f};
// A badge's size on screen, with room for the panel at twice the reference scale.
constexpr int kIconPixels = 88;

// Positive angles turn counter-clockwise with y up: {0, r} turned by 90 degrees becomes {-r, 0}.
Vec2 Rotated(Vec2 v, float degrees) {
  const float a = degrees * engine::kDeg2Rad;
  return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
}

// A bar of `half` size turned by `degrees` about its centre.
void Bar(VectorPicture& p, Vec2 center, Vec2 half, float degrees, Vec4 color) {
  std::vector<Vec2> corners;
  for (Vec2 c : {Vec2(-half.x, -half.y), Vec2(half.x, -half.y), Vec2(half.x, half.y), Vec2(-half.x, half.y)}) {
    corners.push_back(center + Rotated(c, degrees));
  }
  p.polygon(std::move(corners), color);
}

// Has to come first in a picture, since the inner disc covers everything within 0.85. What stays
// visible of the outer disc is a rim 0.12 wide.
void Badge(VectorPicture& p, Vec4 rim) {
  p.disc({0, 0}, 0.97f, rim);
  p.disc({0, 0}, 0.85f, kNight);
}

// A star of `points` points, for explosions and medals.
void Star(VectorPicture& p, Vec2 center, float outer, float inner, int points, Vec4 color, float turn = 90.0f) {
  std::vector<Vec2> corners;
  for (int i = 0; i < 2 * points; ++i) {
    // Even corners lie on the outer radius and odd ones on the inner. Five points give ten corners
    // 36 degrees apart, and the default turn of 90 puts the first tip straight up.
    const float r = i % 2 == 0 ? outer : inner;
    const float a = (turn + static_cast<float>(i) * 180.0f / static_cast<float>(points)) * engine::kDeg2Rad;
    corners.push_back(center + Vec2(std::cos(a), std::sin(a)) * r);
  }
  p.polygon(std::move(corners), color);
}

// A car seen from above, nose up; a police car carries its white roof and its light bar.
void Car(VectorPicture& p, Vec2 at, float size, Vec4 body, bool police) {
  // All offsets scale with `size`: at 1 the body is 0.44 wide and 0.84 long. The roof goes on
  // before the windscreen, which overlaps its front edge by 0.02, and before the light bar that
  // sits on it.
  p.roundedBox(at, Vec2(0.22f, 0.42f) * size, 0.1f * size, body);
  if (police) p.roundedBox(at + Vec2(0, -0.02f) * size, Vec2(0.2f, 0.16f) * size, 0.04f * size, kWhite);
  p.polygon({at + Vec2(-0.18f, 0.12f) * size, at + Vec2(0.18f, 0.12f) * size, at + Vec2(0.15f, 0.26f) * size,
             at + Vec2(-0.15f, 0.26f) * size},
            look::kGlass);
  p.roundedBox(at + Vec2(0, -0.3f) * size, Vec2(0.15f, 0.05f) * size, 0.02f * size, look::kGlass);
  if (police) {
    p.roundedBox(at + Vec2(-0.09f, -0.02f) * size, Vec2(0.08f, 0.045f) * size, 0.02f * size, look::kLampRed);
    p.roundedBox(at + Vec2(0.09f, -0.02f) * size, Vec2(0.08f, 0.045f) * size, 0.02f * size, look::kLampBlue);
  }
  for (float side : {-1.0f, 1.0f}) {
    p.roundedBox(at + Vec2(side * 0.13f, 0.38f) * size, Vec2(0.05f, 0.03f) * size, 0.01f * size, look::kHeadlight);
  }
}

// Seven-segment digits, so a badge can carry its count: segments a to g of each digit.
constexpr std::array<uint8_t, 10> kSegments = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// `digit` must be 0 to 9, as it indexes the table unchecked. `h` is measured between the centres
// of the top and bottom segments, so the figure with its stroke is 1.14 h high.
void Digit(VectorPicture& p, Vec2 at, float h, int digit, Vec4 color) {
  const float w = h * 0.55f, t = h * 0.14f;
  const uint8_t on = kSegments[static_cast<size_t>(digit)];
  const Vec2 horizontal(w * 0.5f, t * 0.5f), vertical(t * 0.5f, h * 0.25f);
  // The order must match the bits of kSegments: bit s lights places[s]. From the top it goes
  // clockwise round the digit, with the middle bar last; 0, 3 and 6 are the horizontal ones.
  const Vec2 places[7] = {{0, h * 0.5f},  {w * 0.5f, h * 0.25f},   {w * 0.5f, -h * 0.25f},
                          {0, -h * 0.5f}, {-w * 0.5f, -h * 0.25f}, {-w * 0.5f, h * 0.25f},
                          {0, 0}};
  for (int s = 0; s < 7; ++s) {
    if (on & (1 << s))
      p.roundedBox(at + places[s], s == 0 || s == 3 || s == 6 ? horizontal : vertical, t * 0.4f, color);
  }
}

// An amber tag with a count on it, at the foot of the badge.
void Count(VectorPicture& p, std::string_view digits, float y = -0.56f) {
  const float h = 0.26f, advance = h * 0.8f;
  const float width = advance * static_cast<float>(digits.size()) + 0.12f;
  p.roundedBox({0, y}, {width * 0.5f, h * 0.5f + 0.07f}, 0.08f, kAmber);
  // Centres the row on x = 0. For "100" the advance is 0.208, so the digits stand at -0.208, 0 and
  // 0.208 on a tag 0.744 wide.
  float x = -advance * 0.5f * static_cast<float>(digits.size() - 1);
  for (char c : digits) {
    Digit(p, {x, y}, h, c - '0', kNight);
    x += advance;
  }
}

// Sights over a target: the ring is drawn first and the target over it, then the ticks.
void RingBehind(VectorPicture& p, Vec2 at, float r, Vec4 color) {
  p.disc(at, r, color);
  // Leaves a ring 0.07 wide by painting over the middle, which would also wipe out a target drawn
  // earlier.
  p.disc(at, r - 0.07f, kNight);
}

// Each tick is centred on the ring, reaching 0.12 inwards and outwards. Turning the bar by the
// same angle as its place keeps it pointing at the centre.
void Ticks(VectorPicture& p, Vec2 at, float r, Vec4 color) {
  for (float degrees : {0.0f, 90.0f, 180.0f, 270.0f})
    Bar(p, at + Rotated({0, r}, degrees), {0.035f, 0.12f}, degrees, color);
}

void Stopwatch(VectorPicture& p, int minutes) {
  p.roundedBox({0, 0.66f}, {0.1f, 0.08f}, 0.03f, kSteel);
  p.disc({0, -0.05f}, 0.6f, kSteel);
  p.disc({0, -0.05f}, 0.5f, kWhite);
  Digit(p, {0, -0.05f}, 0.46f, minutes, kNight);
  // The hand starts beside the digit instead of at the dial's centre, so the number stays
  // readable; the negative angle leans it to the right.
  Bar(p, {0.26f, 0.2f}, {0.03f, 0.16f}, -40.0f, kEnemyRed);
}

// An id without a case yields an empty picture, without even a rim. A new achievement needs its
// own case, starting with Badge().
VectorPicture Picture(AchievementId id) {
  using A = AchievementId;
  VectorPicture p;
  switch (id) {
    case A::FirstPoliceCar:
      Badge(p, kPoliceRim);
      Star(p, {0, 0.05f}, 0.62f, 0.36f, 8, kFire);
      Car(p, {0, 0.05f}, 1.25f, kNight, true);
      break;
    case A::TenPoliceCarsInOneGame:
      Badge(p, kPoliceRim);
      // Picture and star sit higher than in the badge without a count: the tag's top is at -0.36,
      // and the car now ends at -0.24. The tag is drawn last, over the star's lowest tip.
      Star(p, {0, 0.18f}, 0.55f, 0.32f, 8, kFire);
      Car(p, {0, 0.18f}, 1.0f, kNight, true);
      Count(p, "10");
      break;
    case A::HundredPoliceCars:
      Badge(p, kPoliceRim);
      Car(p, {-0.26f, 0.2f}, 0.9f, kNight, true);
      Car(p, {0.26f, 0.2f}, 0.9f, kNight, true);
      Count(p, "100");
      break;
    case A::FirstEnemyCar:
      Badge(p, kEnemyRim);
      RingBehind(p, {0, 0}, 0.5f, kWhite);
      Car(p, {0, 0}, 1.2f, kEnemyRed, false);
      Ticks(p, {0, 0}, 0.5f, kWhite);
      break;
    case A::FiveEnemyCarsInOneGame:
      Badge(p, kEnemyRim);
      RingBehind(p, {0, 0.16f}, 0.4f, kWhite);
      Car(p, {0, 0.16f}, 0.95f, kEnemyRed, false);
      Ticks(p, {0, 0.16f}, 0.4f, kWhite);
      Count(p, "5");
      break;
    case A::GoldMedal:
      Badge(p, kGoldRim);
      // The ribbons cross, red over blue, and end at y = 0.05. The medal reaches up to 0.22 and is
      // drawn after them, hiding their cut ends.
      p.polygon({{-0.36f, 0.7f}, {-0.12f, 0.7f}, {0.08f, 0.05f}, {-0.16f, 0.05f}}, look::kLampBlue);
      p.polygon({{0.36f, 0.7f}, {0.12f, 0.7f}, {-0.08f, 0.05f}, {0.16f, 0.05f}}, kEnemyRed);
      p.disc({0, -0.2f}, 0.42f, {0.8f, 0.56f, 0.1f, 1.0f});
      p.disc({0, -0.2f}, 0.34f, look::kCoinGold);
      Star(p, {0, -0.2f}, 0.24f, 0.1f, 5, {1.0f, 0.95f, 0.7f, 1.0f});
      break;
    case A::SurviveOneMinute:
      Badge(p, kTimeRim);
      Stopwatch(p, 1);
      break;
    case A::SurviveThreeMinutes:
      Badge(p, kTimeRim);
      Stopwatch(p, 3);
      break;
    case A::SurvivalLevelTen:
      Badge(p, kTimeRim);
      for (int i = 0; i < 3; ++i) {
        // Chevrons stand at 0.42, 0.18 and -0.06. Each band is 0.14 thick, so a step of 0.24
        // leaves gaps of 0.1, and the lowest wing ends at -0.22, above the tag's top at -0.3.
        const float y = 0.42f - 0.24f * static_cast<float>(i);
        p.polygon({{-0.42f, y - 0.16f},
                   {0, y + 0.1f},
                   {0.42f, y - 0.16f},
                   {0.42f, y - 0.02f},
                   {0, y + 0.24f},
                   {-0.42f, y - 0.02f}},
                  kAmber);
      }
      Count(p, "10", -0.5f);
      break;
    case A::HelicopterSeen:
      Badge(p, kPoliceRim);
      p.roundedBox({0, -0.42f}, {0.05f, 0.3f}, 0.03f, kSteel);
      p.roundedBox({0, -0.7f}, {0.16f, 0.04f}, 0.02f, kSteel);
      p.roundedBox({0, 0.08f}, {0.24f, 0.34f}, 0.22f, kWhite);
      p.roundedBox({0, 0.22f}, {0.16f, 0.12f}, 0.1f, look::kGlass);
      // The two bars are 90 degrees apart and make four rotor blades across the body; the hub goes
      // on last to cover their crossing.
      Bar(p, {0, 0.08f}, {0.06f, 0.72f}, 35.0f, kSteel);
      Bar(p, {0, 0.08f}, {0.06f, 0.72f}, -55.0f, kSteel);
      p.disc({0, 0.08f}, 0.08f, kNight);
      break;
    case A::LevelThreeUnhurt:
      Badge(p, kTimeRim);
      p.polygon({{0, 0.66f}, {0.5f, 0.46f}, {0.46f, -0.1f}, {0, -0.66f}, {-0.46f, -0.1f}, {-0.5f, 0.46f}}, kSteel);
      // A smaller shield in the background colour leaves only a steel outline for the cross to
      // stand in.
      p.polygon({{0, 0.54f}, {0.4f, 0.38f}, {0.37f, -0.06f}, {0, -0.52f}, {-0.37f, -0.06f}, {-0.4f, 0.38f}}, kNight);
      p.roundedBox({0, 0.02f}, {0.24f, 0.075f}, 0.03f, kGreen);
      p.roundedBox({0, 0.02f}, {0.075f, 0.24f}, 0.03f, kGreen);
      break;
    case A::CarBought:
      Badge(p, kGarageRim);
      // A car key: the bow with its hole, the blade and two teeth.
      p.roundedBox({-0.34f, 0.0f}, {0.24f, 0.3f}, 0.18f, kAmber);
      p.disc({-0.38f, 0.0f}, 0.1f, kNight);
      p.roundedBox({0.18f, 0.0f}, {0.36f, 0.07f}, 0.03f, kAmber);
      // The teeth reach up to -0.03, inside the blade's lower edge at -0.07, so that the key reads
      // as one piece.
      p.roundedBox({0.3f, -0.12f}, {0.05f, 0.09f}, 0.02f, kAmber);
      p.roundedBox({0.46f, -0.1f}, {0.05f, 0.07f}, 0.02f, kAmber);
      break;
    case A::EveryCarOwned:
      Badge(p, kGarageRim);
      Car(p, {-0.42f, -0.02f}, 0.8f, {0.2f, 0.75f, 0.35f, 1.0f}, false);
      Car(p, {0.42f, -0.02f}, 0.8f, look::kLampBlue, false);
      Car(p, {0, 0.06f}, 0.95f, kEnemyRed, false);
      break;
    case A::ThousandCoinsEarned:
      Badge(p, kGoldRim);
      for (int i = 0; i < 4; ++i) {
        // The stack has to be drawn from the bottom up: coins are 0.24 high but only 0.2 apart, so
        // each one's dark edge overlaps the bright face below and separates the two.
        const float y = -0.44f + 0.2f * static_cast<float>(i);
        p.roundedBox({0, y}, {0.42f, 0.12f}, 0.12f, {0.8f, 0.56f, 0.1f, 1.0f});
        p.roundedBox({0, y + 0.03f}, {0.4f, 0.09f}, 0.09f, look::kCoinGold);
      }
      p.disc({0, 0.42f}, 0.24f, {0.8f, 0.56f, 0.1f, 1.0f});
      p.disc({0, 0.42f}, 0.18f, look::kCoinGold);
      break;
    case A::RewardedVideoWatched:
      Badge(p, kGoldRim);
      p.roundedBox({0, 0.1f}, {0.52f, 0.36f}, 0.1f, kWhite);
      p.roundedBox({0, 0.1f}, {0.44f, 0.28f}, 0.06f, look::kGlass);
      p.polygon({{-0.12f, 0.28f}, {-0.12f, -0.08f}, {0.2f, 0.1f}}, kAmber);
      p.disc({0, -0.52f}, 0.16f, look::kCoinGold);
      break;
  }
  return p;
}

}  // namespace

std::shared_ptr<const engine::Bitmap> AchievementIcon(AchievementId id) {
  // Drawn once for the process, the first time a screen asks.
  static std::array<std::shared_ptr<const engine::Bitmap>, kAchievementCount> icons;
  // A reference, so that the assignment below fills the slot itself. Index(id) must be below
  // kAchievementCount; nothing checks it here.
  std::shared_ptr<const engine::Bitmap>& icon = icons[static_cast<size_t>(Index(id))];
  // Later calls return the same bitmap, and the slot's own share keeps it alive after a screen
  // lets go of it.
  if (!icon) icon = std::make_shared<engine::Bitmap>(Picture(id).raster(kIconPixels));
  return icon;
}

}  // namespace content
