#include "content/CityMeshes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace content {

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Surfaces are stacked a few centimetres apart so that none of them flickers against another.
constexpr float kQuayTop = -0.06f;
constexpr float kRoadY = 0.0f;
constexpr float kParkY = 0.02f;
constexpr float kMarkingY = 0.04f;
constexpr float kKerbHeight = 0.15f;
constexpr float kParapetHeight = 0.7f;
constexpr float kParapetWidth = 0.5f;

constexpr Vec4 kAsphalt{0.2f, 0.21f, 0.24f, 1.0f};
constexpr Vec4 kPaving{0.52f, 0.5f, 0.47f, 1.0f};
constexpr Vec4 kGrass{0.24f, 0.46f, 0.2f, 1.0f};
constexpr Vec4 kQuayStone{0.42f, 0.38f, 0.33f, 1.0f};
constexpr Vec4 kLine{0.92f, 0.9f, 0.82f, 1.0f};
constexpr Vec4 kRampColour{0.78f, 0.55f, 0.18f, 1.0f};
constexpr Vec4 kRailing{0.72f, 0.74f, 0.78f, 1.0f};
constexpr Vec4 kTrunk{0.36f, 0.25f, 0.16f, 1.0f};
constexpr Vec4 kWater{0.1f, 0.26f, 0.4f, 1.0f};
constexpr Vec4 kSeaWall{0.58f, 0.55f, 0.5f, 1.0f};
constexpr float kSeaReach = 1500.0f;  // past the far end of every camera's view: the sea to the horizon
constexpr std::array<Vec4, kBuildingColours> kFacades = {{
    {0.86f, 0.78f, 0.64f, 1.0f},  // sandstone
    {0.7f, 0.38f, 0.3f, 1.0f},    // brick
    {0.5f, 0.66f, 0.82f, 1.0f},   // blue glass
    {0.72f, 0.72f, 0.74f, 1.0f},  // concrete
    {0.44f, 0.64f, 0.6f, 1.0f},   // teal glass
    {0.84f, 0.66f, 0.46f, 1.0f},  // ochre
}};
constexpr std::array<Vec4, 3> kCrowns = {
    {{0.2f, 0.5f, 0.2f, 1.0f}, {0.3f, 0.56f, 0.22f, 1.0f}, {0.16f, 0.42f, 0.26f, 1.0f}}};

// The window texture: kWindowColumns x kWindowRows windows, a plain strip above them for roofs.
constexpr int kCellPixels = 16;
constexpr int kWindowColumns = 16;
constexpr int kWindowRows = 12;
constexpr int kTextureSize = kWindowColumns * kCellPixels;  // square; rows above the windows stay plain
constexpr float kWindowWidth = 4.0f;                        // world units per window column
const Vec2 kPlainTexel{0.5f, 0.95f};
constexpr float kPlainWall = 0.82f;  // the texture's grey above the windows

unsigned Hash(float a, float b) {
  unsigned h = static_cast<unsigned>(std::lround(a * 7.0f)) * 2654435761u ^
               static_cast<unsigned>(std::lround(b * 13.0f)) * 40503u;
  h ^= h >> 15;
  h *= 0x2c1b3c6du;
  h ^= h >> 12;
  return h;
}

const engine::Mesh& UnitBox() {
  static engine::MeshPtr mesh = engine::Mesh::box(Vec3(1.0f));
  return *mesh;
}
const engine::Mesh& UnitPlane() {
  static engine::MeshPtr mesh = engine::Mesh::plane(Vec2(1.0f));
  return *mesh;
}
const engine::Mesh& UnitCylinder() {
  static engine::MeshPtr mesh = engine::Mesh::cylinder(0.5f, 1.0f, 8);
  return *mesh;
}

void Flat(engine::MeshBuilder& out, const Box& box, float y, Vec4 colour) {
  out.add(UnitPlane(), {box.center.x, y, box.center.z}, engine::Quat(1, 0, 0, 0), {box.size.x, 1.0f, box.size.z},
          colour);
}

void Solid(engine::MeshBuilder& out, Vec3 centre, Vec3 size, Vec4 colour) {
  out.add(UnitBox(), centre, engine::Quat(1, 0, 0, 0), size, colour);
}

void AddMarking(engine::MeshBuilder& out, const Marking& m) {
  Vec3 along = m.to - m.from;
  float length = engine::Length(along);
  if (length <= 0.0f) return;
  engine::Quat turn = engine::LookRotation(along / length);
  Vec3 middle = (m.from + m.to) * 0.5f;
  out.add(UnitPlane(), {middle.x, kMarkingY, middle.z}, turn, {m.width, 1.0f, length}, kLine);
}

// A slightly raised paving slab, so the kerb shows as a thin edge along the street.
void AddSidewalk(engine::MeshBuilder& out, const Box& box) {
  Solid(out, {box.center.x, kKerbHeight * 0.5f - 0.01f, box.center.z}, {box.size.x, kKerbHeight, box.size.z}, kPaving);
}

void AddTree(engine::MeshBuilder& out, const Tree& tree) {
  const float trunk = tree.height * 0.45f;
  out.add(UnitCylinder(), tree.base + Vec3(0, trunk * 0.5f, 0), engine::Quat(1, 0, 0, 0), {0.6f, trunk, 0.6f}, kTrunk);
  const Vec4 leaf = kCrowns[Hash(tree.base.x, tree.base.z) % kCrowns.size()];
  const float d = tree.crownRadius * 2.0f;
  const float crown = tree.height - trunk;
  out.add(UnitCylinder(), tree.base + Vec3(0, trunk + crown * 0.35f, 0), engine::AngleAxis(22.5f, engine::kUp),
          {d, crown * 0.7f, d}, leaf);
  out.add(UnitCylinder(), tree.base + Vec3(0, trunk + crown * 0.8f, 0), engine::Quat(1, 0, 0, 0),
          {d * 0.62f, crown * 0.4f, d * 0.62f}, leaf * Vec4(1.15f, 1.15f, 1.1f, 1.0f));
}

// Parapets round the roof and a few plant rooms and tanks on it, so roofs read from above.
void AddRoof(engine::MeshBuilder& out, const Building& b) {
  const Vec3 c = b.box.center, s = b.box.size;
  const float top = c.y + s.y * 0.5f;
  const Vec4 rim = kFacades[static_cast<size_t>(b.colour)] * Vec4(0.8f, 0.8f, 0.8f, 1.0f);
  const float y = top + kParapetHeight * 0.5f;
  Solid(out, {c.x, y, c.z + (s.z - kParapetWidth) * 0.5f}, {s.x, kParapetHeight, kParapetWidth}, rim);
  Solid(out, {c.x, y, c.z - (s.z - kParapetWidth) * 0.5f}, {s.x, kParapetHeight, kParapetWidth}, rim);
  Solid(out, {c.x + (s.x - kParapetWidth) * 0.5f, y, c.z}, {kParapetWidth, kParapetHeight, s.z}, rim);
  Solid(out, {c.x - (s.x - kParapetWidth) * 0.5f, y, c.z}, {kParapetWidth, kParapetHeight, s.z}, rim);
  unsigned h = Hash(c.x, c.z);
  const int units = 1 + static_cast<int>(h % 3);
  for (int i = 0; i < units; ++i) {
    h = h * 1664525u + 1013904223u;
    const float fx = static_cast<float>(h % 1000) / 1000.0f - 0.5f;
    const float fz = static_cast<float>((h >> 10) % 1000) / 1000.0f - 0.5f;
    const Vec3 size{2.0f + static_cast<float>(h % 3), 1.2f + static_cast<float>((h >> 5) % 2),
                    2.0f + static_cast<float>((h >> 7) % 3)};
    const Vec3 at{c.x + fx * std::max(0.0f, s.x - size.x - 2.0f), top + size.y * 0.5f,
                  c.z + fz * std::max(0.0f, s.z - size.z - 2.0f)};
    Solid(out, at, size, (h >> 3) % 2 ? Vec4(0.62f, 0.64f, 0.66f, 1.0f) : Vec4(0.48f, 0.5f, 0.54f, 1.0f));
  }
}

void AddRamp(engine::MeshBuilder& out, const Ramp& r, Vec4 colour) {
  static engine::MeshPtr wedge = engine::Mesh::wedge(Vec3(1.0f));
  // The wedge is tall at its back (-z); turning it half round puts the high edge uphill.
  out.add(*wedge, r.center, engine::AngleAxis(r.yaw + 180.0f, engine::kUp), {r.width, r.height, r.length}, colour);
}

struct Faces {
  std::vector<engine::Vertex> vertices;
  std::vector<uint32_t> indices;

  // a, b, c, d go round the quad; the winding is chosen so the quad faces along `normal`.
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal, Vec2 uv0, Vec2 uv1, Vec4 colour) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    vertices.push_back({a, normal, {uv0.x, uv0.y}, colour});
    vertices.push_back({b, normal, {uv1.x, uv0.y}, colour});
    vertices.push_back({c, normal, {uv1.x, uv1.y}, colour});
    vertices.push_back({d, normal, {uv0.x, uv1.y}, colour});
    const bool flip = glm::dot(glm::cross(b - a, c - a), normal) < 0.0f;
    if (flip) {
      indices.insert(indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    } else {
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }

  // Every triangle of `mesh`, all sampling the texture's plain strip, brightened so that its
  // colours come out as they were made.
  void plain(const engine::Mesh& mesh) {
    const uint32_t base = static_cast<uint32_t>(vertices.size());
    for (engine::Vertex v : mesh.vertices()) {
      v.uv = kPlainTexel;
      v.color = Vec4(Vec3(v.color) / kPlainWall, v.color.a);
      vertices.push_back(v);
    }
    for (uint32_t i : mesh.indices()) indices.push_back(base + i);
  }

  // One facade from corner `from` to corner `to`, cut into pieces no wider than the texture's rows
  // of windows, each showing whole windows and whole storeys.
  void facade(Vec3 from, Vec3 to, float height, Vec3 normal, Vec4 colour, unsigned seed) {
    const float width = engine::Distance(from, to);
    const int columns = std::max(1, static_cast<int>(std::lround(width / kWindowWidth)));
    const int pieces = (columns + kWindowColumns - 1) / kWindowColumns;
    const float storeys = std::min(static_cast<float>(kWindowRows), height / kStoreyHeight);
    for (int p = 0; p < pieces; ++p) {
      const int first = p * kWindowColumns;
      const int count = std::min(kWindowColumns, columns - first);
      const Vec3 a = engine::Lerp(from, to, static_cast<float>(first) / static_cast<float>(columns));
      const Vec3 b = engine::Lerp(from, to, static_cast<float>(first + count) / static_cast<float>(columns));
      // Each piece starts at another column of the texture, so neighbouring buildings do not
      // light the same windows.
      const int shift =
          static_cast<int>((seed + static_cast<unsigned>(p) * 7u) % static_cast<unsigned>(kWindowColumns - count + 1));
      const float u0 = static_cast<float>(shift) / kWindowColumns;
      const float u1 = static_cast<float>(shift + count) / kWindowColumns;
      const float v1 = storeys * kCellPixels / static_cast<float>(kTextureSize);
      quad(a, b, b + Vec3(0, height, 0), a + Vec3(0, height, 0), normal, {u0, 0.0f}, {u1, v1}, colour);
    }
  }
};

void AddBuilding(Faces& faces, const Building& b) {
  const Vec3 lo = b.box.center - b.box.size * 0.5f;
  const Vec3 hi = b.box.center + b.box.size * 0.5f;
  const float h = hi.y - lo.y;
  const Vec4 colour = kFacades[static_cast<size_t>(b.colour) % kFacades.size()];
  const unsigned seed = Hash(b.box.center.x, b.box.center.z);
  const Vec3 sw{lo.x, lo.y, lo.z}, se{hi.x, lo.y, lo.z}, ne{hi.x, lo.y, hi.z}, nw{lo.x, lo.y, hi.z};
  faces.facade(sw, se, h, {0, 0, -1}, colour, seed);
  faces.facade(se, ne, h, {1, 0, 0}, colour, seed >> 4);
  faces.facade(ne, nw, h, {0, 0, 1}, colour, seed >> 8);
  faces.facade(nw, sw, h, {-1, 0, 0}, colour, seed >> 12);
  const Vec3 up{0, h, 0};
  faces.quad(sw + up, se + up, ne + up, nw + up, engine::kUp, kPlainTexel, kPlainTexel,
             colour * Vec4(0.55f, 0.55f, 0.58f, 1.0f));
}

void Paint(std::vector<uint8_t>& rgba, int x, int y, Vec4 c) {
  const size_t i = (static_cast<size_t>(y) * kTextureSize + static_cast<size_t>(x)) * 4;
  for (int k = 0; k < 3; ++k)
    rgba[i + static_cast<size_t>(k)] = static_cast<uint8_t>(std::lround(std::clamp(c[k], 0.0f, 1.0f) * 255.0f));
  rgba[i + 3] = 255;
}

}  // namespace

engine::MeshPtr GroundMesh(const CityLayout& layout) {
  engine::MeshBuilder out;
  for (const Box& q : layout.quays)
    Solid(out, {q.center.x, (q.center.y - q.size.y * 0.5f + kQuayTop) * 0.5f, q.center.z},
          {q.size.x, kQuayTop - (q.center.y - q.size.y * 0.5f), q.size.z}, kQuayStone);
  for (const Box& w : layout.seaWall) Solid(out, w.center, w.size, kSeaWall);
  for (const Box& r : layout.roads) Flat(out, r, kRoadY, kAsphalt);
  for (const Box& s : layout.sidewalks) AddSidewalk(out, s);
  for (const Box& p : layout.parks) Flat(out, p, kParkY, kGrass);
  for (const Marking& m : layout.markings) AddMarking(out, m);
  for (const Ramp& r : layout.ramps) AddRamp(out, r, kRampColour);
  // Bridge railings: the low colliders that stand on the ground and are longer than a trunk.
  for (const Box& c : layout.colliders) {
    const float bottom = c.center.y - c.size.y * 0.5f;
    if (std::abs(bottom) < 0.01f && c.size.y <= 1.5f && std::max(c.size.x, c.size.z) > 2.0f)
      Solid(out, c.center, c.size, kRailing);
  }
  return out.build();
}

engine::MeshPtr BuildingMesh(const CityLayout& layout) {
  Faces faces;
  engine::MeshBuilder standing;
  for (const Building& b : layout.buildings) {
    AddBuilding(faces, b);
    AddRoof(standing, b);
  }
  for (const Tree& t : layout.trees) AddTree(standing, t);
  // The roofs' parapets and plant rooms and the trees go with the facades, so that they all open
  // round a car they would hide.
  faces.plain(*standing.build());
  return std::make_shared<engine::Mesh>(std::move(faces.vertices), std::move(faces.indices));
}

engine::MeshPtr WaterMesh(const CityLayout& layout) {
  engine::MeshBuilder out;
  for (const Box& w : layout.water) Flat(out, w, w.center.y, kWater);
  return out.build();
}

engine::MeshPtr SeaMesh(const CityLayout& layout) {
  const Box& map = layout.bounds;
  const float halfX = 0.5f * map.size.x, halfZ = 0.5f * map.size.z;
  const float y = kWaterLevel;
  engine::MeshBuilder out;
  // Four strips round the map: north and south the whole width, west and east between them.
  for (float side : {-1.0f, 1.0f}) {
    Flat(out,
         {{map.center.x, y, map.center.z + side * (halfZ + 0.5f * kSeaReach)},
          {map.size.x + 2.0f * kSeaReach, 0.0f, kSeaReach}},
         y, kWater);
    Flat(out, {{map.center.x + side * (halfX + 0.5f * kSeaReach), y, map.center.z}, {kSeaReach, 0.0f, map.size.z}}, y,
         kWater);
  }
  return out.build();
}

engine::MeshPtr RampMesh(const CityLayout& layout) {
  engine::MeshBuilder out;
  for (const Ramp& r : layout.ramps) AddRamp(out, r, Vec4(1.0f));
  return out.build();
}

engine::TexturePtr WindowTexture() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kTextureSize) * kTextureSize * 4);
  const Vec4 wall{0.82f, 0.82f, 0.82f, 1.0f};
  const Vec4 dark{0.18f, 0.22f, 0.3f, 1.0f};
  const Vec4 lit{1.0f, 0.86f, 0.56f, 1.0f};
  unsigned h = 12345u;
  for (int row = 0; row < kTextureSize / kCellPixels; ++row) {
    for (int col = 0; col < kWindowColumns; ++col) {
      h = h * 1664525u + 1013904223u;
      const bool window = row < kWindowRows;
      const Vec4 pane = (h >> 16) % 100 < 32 ? lit : dark * (0.85f + static_cast<float>((h >> 8) % 30) / 100.0f);
      for (int y = 0; y < kCellPixels; ++y) {
        for (int x = 0; x < kCellPixels; ++x) {
          // The lowest row of each storey is the floor slab; windows sit between 3 and 13 across.
          const bool glass = window && x >= 3 && x < 13 && y >= 4 && y < 13;
          Paint(rgba, col * kCellPixels + x, row * kCellPixels + y,
                glass ? pane : (y < 2 && window ? wall * 0.8f : wall));
        }
      }
    }
  }
  return engine::Texture::fromPixels(kTextureSize, kTextureSize, std::move(rgba));
}

}  // namespace content
