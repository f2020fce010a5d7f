// city-preview MAP PNG: draws the city seen from above (north up) with its routes and spawn points,
// so that a map edit can be checked at a glance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "content/city/CityLayout.h"

namespace {

using engine::Vec3;

struct Colour {
  unsigned char r, g, b;
};

// At this scale a 16-unit map cell covers 32 x 32 pixels.
constexpr float kPixelsPerUnit = 2.0f;

// An RGB image, black at first, that takes world coordinates and puts north at the top. Later
// drawing covers or blends over earlier drawing, so the order of calls decides what stays visible.
class Canvas {
 public:
  explicit Canvas(const content::Box& bounds)
      : width_(static_cast<int>(bounds.size.x * kPixelsPerUnit)),
        height_(static_cast<int>(bounds.size.z * kPixelsPerUnit)),
        west_(bounds.center.x - 0.5f * bounds.size.x),
        north_(bounds.center.z + 0.5f * bounds.size.z),
        pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3, 0) {}

  // The far edges are exclusive, so boxes that share an edge do not overlap. `inset` shrinks the
  // box by that many pixels on each side, and one too small for its inset draws nothing.
  void fill(const content::Box& box, Colour colour, int inset = 0, float opacity = 1.0f) {
    const int x0 = px(box.center.x - 0.5f * box.size.x) + inset, x1 = px(box.center.x + 0.5f * box.size.x) - inset;
    const int y0 = py(box.center.z + 0.5f * box.size.z) + inset, y1 = py(box.center.z - 0.5f * box.size.z) - inset;
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) put(x, y, colour, opacity);
    }
  }

  /// A segment `width` units wide with round ends, blended by `opacity`.
  void line(Vec3 a, Vec3 b, float width, Colour colour, float opacity = 1.0f) {
    const float ax = fx(a.x), ay = fy(a.z), bx = fx(b.x), by = fy(b.z);
    // At least half a pixel to each side, so that thin lines do not vanish.
    const float half = std::max(0.5f, 0.5f * width * kPixelsPerUnit);
    const int x0 = static_cast<int>(std::min(ax, bx) - half - 1), x1 = static_cast<int>(std::max(ax, bx) + half + 1);
    const int y0 = static_cast<int>(std::min(ay, by) - half - 1), y1 = static_cast<int>(std::max(ay, by) + half + 1);
    // The floor on the squared length prevents a division by zero when both ends coincide, as they
    // do for disc.
    const float dx = bx - ax, dy = by - ay, lengthSquared = std::max(1e-6f, dx * dx + dy * dy);
    for (int y = std::max(0, y0); y <= std::min(height_ - 1, y1); ++y) {
      for (int x = std::max(0, x0); x <= std::min(width_ - 1, x1); ++x) {
        const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
        // `t` is how far along the segment the point nearest to the pixel's centre lies. Clamping
        // it to 0 .. 1 measures pixels beyond an end from that end, which makes the ends round.
        const float t = std::clamp(((cx - ax) * dx + (cy - ay) * dy) / lengthSquared, 0.0f, 1.0f);
        const float ex = ax + t * dx - cx, ey = ay + t * dy - cy;
        if (ex * ex + ey * ey <= half * half) put(x, y, colour, opacity);
      }
    }
  }

  // A line of no length keeps just its two round ends, which together form the disc.
  void disc(Vec3 at, float radius, Colour colour, float opacity = 1.0f) {
    line(at, at, 2.0f * radius, colour, opacity);
  }

  bool save(const std::string& path) const {
    return stbi_write_png(path.c_str(), width_, height_, 3, pixels_.data(), width_ * 3) != 0;
  }

 private:
  float fx(float x) const { return (x - west_) * kPixelsPerUnit; }
  // Rows count downward while z grows northward, hence the subtraction: with the north edge at z =
  // 320, z = 320 is row 0 and z = 0 is row 640.
  float fy(float z) const { return (north_ - z) * kPixelsPerUnit; }
  int px(float x) const { return static_cast<int>(std::lround(fx(x))); }
  int py(float z) const { return static_cast<int>(std::lround(fy(z))); }
  // Does no bounds check; fill and line clip their loops to the image first. Each channel moves
  // toward the colour by `opacity`: 100 blended with black at 0.3 becomes 70.
  void put(int x, int y, Colour c, float opacity) {
    unsigned char* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3];
    p[0] = static_cast<unsigned char>(static_cast<float>(p[0]) + (static_cast<float>(c.r) - p[0]) * opacity);
    p[1] = static_cast<unsigned char>(static_cast<float>(p[1]) + (static_cast<float>(c.g) - p[1]) * opacity);
    p[2] = static_cast<unsigned char>(static_cast<float>(p[2]) + (static_cast<float>(c.b) - p[2]) * opacity);
  }

  int width_, height_;
  float west_, north_;
  std::vector<unsigned char> pixels_;
};

// Unit vector for a yaw: 0 gives +z (north), 90 gives +x (east).
Vec3 Heading(float yaw) { return {std::sin(yaw * engine::kDeg2Rad), 0.0f, std::cos(yaw * engine::kDeg2Rad)}; }

// Factors above 1 brighten, and the clamp keeps a channel from wrapping: 250 at 1.4 would be 350
// and stays at 255.
Colour Shade(Colour c, float f) {
  auto s = [f](unsigned char v) {
    return static_cast<unsigned char>(std::clamp(static_cast<float>(v) * f, 0.0f, 255.0f));
  };
  return {s(c.r), s(c.g), s(c.b)};
}

// Paints from the bottom up: land slabs cover water, paving and grass cover the slabs, and road
// markings come last so that the asphalt does not hide them.
void DrawGround(Canvas& canvas, const content::CityLayout& city) {
  for (const content::Box& b : city.water) canvas.fill(b, {38, 92, 140});
  for (const content::Box& b : city.quays) canvas.fill(b, {112, 108, 100});
  for (const content::Box& b : city.sidewalks) canvas.fill(b, {178, 174, 166});
  for (const content::Box& b : city.parks) canvas.fill(b, {92, 150, 72});
  for (const content::Box& b : city.roads) canvas.fill(b, {62, 64, 70});
  for (const content::Marking& m : city.markings) canvas.line(m.from, m.to, m.width, {235, 235, 225});
}

void DrawBuildings(Canvas& canvas, const content::CityLayout& city) {
  const Colour palette[content::kBuildingColours] = {{196, 120, 92},  {150, 160, 178}, {214, 190, 140},
                                                     {120, 140, 130}, {180, 150, 170}, {200, 200, 196}};
  // Shadows get a loop of their own before the buildings, so none of them darkens a neighbour's
  // roof.
  for (const content::Building& b : city.buildings) {
    // A shadow toward the south-east, as long as the building is tall, shows the skyline from above.
    content::Box shadow = b.box;
    // The shift is a quarter of the height on each axis: a building 20 units tall throws its
    // shadow 5 units east and 5 south.
    shadow.center += Vec3{0.25f * b.box.size.y, 0.0f, -0.25f * b.box.size.y};
    canvas.fill(shadow, {0, 0, 0}, 0, 0.3f);
  }
  for (const content::Building& b : city.buildings) {
    // 36 units is nine storeys of 4, the highest tier, so the roof factor below runs from 0.75 up
    // to 1.15.
    const float tall = std::min(1.0f, b.box.size.y / 36.0f);
    // The colour indexes the palette unchecked, so it must stay within 0 .. kBuildingColours - 1.
    const Colour base = palette[b.colour];
    canvas.fill(b.box, Shade(base, 0.55f));
    // The inset of 2 pixels leaves the darker fill showing as an outline one world unit wide.
    canvas.fill(b.box, Shade(base, 0.75f + 0.4f * tall), 2);
  }
  for (const content::Tree& t : city.trees) {
    canvas.disc(t.base, t.crownRadius, {40, 96, 44});
    canvas.disc(t.base + Vec3{-0.6f, 0, 0.6f}, 0.5f * t.crownRadius, {64, 124, 58});
  }
  for (const content::Ramp& r : city.ramps) {
    const Vec3 up = Heading(r.yaw);
    // fill draws only axis-aligned boxes, so length and width swap when the ramp points east or
    // west. This holds for yaws in quarter turns.
    const bool alongX = std::abs(up.x) > 0.5f;
    canvas.fill({r.center, {alongX ? r.length : r.width, 0.0f, alongX ? r.width : r.length}}, {214, 140, 40});
    // A bar across the ramp, 1 unit inside its high edge; with the line along the middle drawn
    // next it forms a T whose head lies uphill.
    canvas.line(r.center + up * (0.5f * r.length - 1.0f) - Vec3{up.z, 0, -up.x} * (0.5f * r.width - 1.0f),
                r.center + up * (0.5f * r.length - 1.0f) + Vec3{up.z, 0, -up.x} * (0.5f * r.width - 1.0f), 1.0f,
                {110, 60, 10});
    canvas.line(r.center - up * (0.3f * r.length), r.center + up * (0.3f * r.length), 1.0f, {110, 60, 10});
  }
}

void DrawCar(Canvas& canvas, content::Placement at, Colour colour, float length = 4.5f) {
  const Vec3 nose = Heading(at.yaw) * (0.5f * length);
  canvas.line(at.position - nose, at.position + nose, 2.0f, colour);
  // The brighter spot sits near the front end, so the heading can be read from the picture.
  canvas.disc(at.position + nose * 0.8f, 0.7f, Shade(colour, 1.4f));
}

void DrawRoutes(Canvas& canvas, const content::CityLayout& city) {
  for (const content::TrafficRoute& route : city.traffic) {
    const size_t n = route.points.size();
    for (size_t i = 0; i < n; ++i) {
      // The modulo joins the last point back to the first. An empty route never enters the loop,
      // so there is no remainder by zero.
      canvas.line(route.points[i].position, route.points[(i + 1) % n].position, 0.8f, {250, 220, 90}, 0.8f);
    }
    for (int w : route.waitPoints) canvas.disc(route.points[static_cast<size_t>(w)].position, 1.2f, {230, 40, 40});
    for (size_t s = 0; s < route.startPoints.size(); ++s) {
      DrawCar(canvas, content::TrafficSlotCar(route, static_cast<int>(s)), {250, 200, 40});
    }
  }
  const Colour enemy[content::kEnemyRouteCount] = {{230, 60, 200}, {60, 220, 230}, {255, 140, 30}};
  for (size_t k = 0; k < city.enemyRoutes.size(); ++k) {
    const std::vector<content::Placement>& route = city.enemyRoutes[k];
    const float shift = (static_cast<float>(k) - 1.0f) * 1.6f;  // side by side where routes share a road
    for (size_t i = 0; i < route.size(); ++i) {
      // Shifting both x and z separates the routes on north-south and east-west roads alike; the
      // three shifts are -1.6, 0 and 1.6 units.
      const Vec3 offset{shift, 0.0f, shift};
      canvas.line(route[i].position + offset, route[(i + 1) % route.size()].position + offset, 1.2f, enemy[k], 0.85f);
    }
  }
}

void DrawSpawns(Canvas& canvas, const content::CityLayout& city) {
  for (const content::Placement& p : city.parkedCars) DrawCar(canvas, p, {150, 96, 60});
  for (const content::Placement& p : city.policeSpawns) {
    canvas.disc(p.position, 3.0f, {20, 40, 200});
    // The line reaches 5 units from the centre, so it sticks out 2 units past the disc and shows
    // the heading.
    canvas.line(p.position, p.position + Heading(p.yaw) * 5.0f, 1.2f, {20, 40, 200});
  }
  for (const content::Placement& p : city.playerSpawns) {
    canvas.disc(p.position, 3.0f, {30, 200, 60});
    canvas.line(p.position, p.position + Heading(p.yaw) * 5.0f, 1.2f, {30, 200, 60});
  }
}

}  // namespace

// Exits with 2 for wrong usage, 1 when the map cannot be loaded or the image cannot be written,
// and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: city-preview MAP PNG\n");
    return 2;
  }
  const content::CityMapResult loaded = content::LoadCityMap(argv[1]);
  if (const auto* error = std::get_if<content::MapError>(&loaded)) {
    std::fprintf(stderr, "%s\n", error->message().c_str());
    return 1;
  }
  // std::get cannot throw here: the variant's only other alternative, the error, has already
  // returned.
  const content::CityLayout city = content::BuildCityLayout(std::get<content::CityMap>(loaded));
  // The canvas takes its size from the map's bounds, so whatever lies beyond them is clipped.
  // Routes and spawns are drawn after the buildings and stay visible on top.
  Canvas canvas(city.bounds);
  DrawGround(canvas, city);
  DrawBuildings(canvas, city);
  DrawRoutes(canvas, city);
  DrawSpawns(canvas, city);
  if (!canvas.save(argv[2])) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  // The walkable mesh stores three indices per triangle, hence the division by 3.
  std::printf(
      "%zu buildings, %zu colliders, %zu walkable triangles, %zu traffic routes, %zu police spawns, "
      "%zu player spawns, %zu parked cars, enemy routes of %zu/%zu/%zu points\n",
      city.buildings.size(), city.colliders.size(), city.walkable.indices.size() / 3, city.traffic.size(),
      city.policeSpawns.size(), city.playerSpawns.size(), city.parkedCars.size(), city.enemyRoutes[0].size(),
      city.enemyRoutes[1].size(), city.enemyRoutes[2].size());
  return 0;
}
