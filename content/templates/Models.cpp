/*
 * Builds each vehicle mesh by stamping scaled, coloured copies of three unit shapes into a
 * MeshBuilder and merging them. The car functions take a CarShape from ShapeOf, lay down a
 * chassis, add the style's cabin and trim, then the lamps and bumpers, and wheels where asked. The
 * templates place colliders and parts by the same CarShape, so a changed measure moves the drawn
 * body and its fittings together. Panels laid on a surface stand 0.005 to 0.03 proud of it,
 * because two faces in one plane would flicker.
 */
#include "content/templates/Models.h"

#include "content/Look.h"

namespace content::templates {

namespace {

using engine::Mesh;
using engine::MeshBuilder;
using engine::Quat;
using engine::Vec3;
using engine::Vec4;

const Quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

// Built on first use and then reused. The shape has size 1, so the scale given to the builder is
// the finished size.
const Mesh& UnitBox() {
  static const engine::MeshPtr m = Mesh::box(Vec3{1.0f});
  return *m;
}
const Mesh& UnitWedge() {
  static const engine::MeshPtr m = Mesh::wedge(Vec3{1.0f});
  return *m;
}
// Diameter 1 and height 1, so the x and z scales are diameters, not radii.
const Mesh& UnitCylinder() {
  static const engine::MeshPtr m = Mesh::cylinder(0.5f, 1.0f, 12);
  return *m;
}

// A box given by its lower and upper corners.
void Box(MeshBuilder& b, Vec3 lo, Vec3 hi, Vec4 colour) {
  // lo must not exceed hi on any axis, as the difference becomes the scale. Corners at x = -0.5
  // and 0.5 give centre 0 and scale 1.
  b.add(UnitBox(), (lo + hi) * 0.5f, kIdentity, hi - lo, colour);
}

// A slope between two corners: full height at the `high` end of z, nothing at the other.
void Slope(MeshBuilder& b, Vec3 lo, Vec3 hi, bool highAtBack, Vec4 colour) {
  // Unturned, the wedge is high at its low-z end. Half a turn about the vertical swaps the ends
  // and leaves the footprint as it was.
  Quat turn = highAtBack ? kIdentity : engine::AngleAxis(180.0f, engine::kUp);
  // The wedge is placed by the middle of its base, so y is lo.y and not the half-way height that
  // Box uses.
  b.add(UnitWedge(), Vec3{(lo.x + hi.x) * 0.5f, lo.y, (lo.z + hi.z) * 0.5f}, turn, hi - lo, colour);
}

// A cylinder lying along x, centred at `centre`.
void Axle(MeshBuilder& b, Vec3 centre, float radius, float width, Vec4 colour) {
  // The cylinder stands along y. Scaling comes before the quarter turn about z, so the y scale
  // becomes the width along x.
  b.add(UnitCylinder(), centre, engine::AngleAxis(90.0f, Vec3{0.0f, 0.0f, 1.0f}),
        Vec3{radius * 2.0f, width, radius * 2.0f}, colour);
}

// Scales the colour alone and keeps the alpha, so darkened paint does not turn transparent.
Vec4 Darker(Vec4 c, float f) { return {Vec3(c) * f, c.a}; }

// Lamps, bumpers and the cabin's glass band: what every style has.
void Details(MeshBuilder& b, const CarShape& s) {
  float hx = s.width * 0.5f, hz = s.length * 0.5f;
  // The lamps are 0.14 high and end 0.08 below the chassis top. On the hatch, with its top at
  // 0.95, they run from 0.73 to 0.87.
  float lampY = s.chassisTop - 0.22f;
  // Each lamp is sunk 0.04 into the body and stands out 0.02, so it shows without a gap behind it.
  Box(b, {-hx + 0.12f, lampY, hz - 0.04f}, {-hx + 0.5f, lampY + 0.14f, hz + 0.02f}, look::kHeadlight);
  Box(b, {hx - 0.5f, lampY, hz - 0.04f}, {hx - 0.12f, lampY + 0.14f, hz + 0.02f}, look::kHeadlight);
  Box(b, {-hx + 0.1f, lampY, -hz - 0.02f}, {-hx + 0.45f, lampY + 0.14f, -hz + 0.04f}, look::kTaillight);
  Box(b, {hx - 0.45f, lampY, -hz - 0.02f}, {hx - 0.1f, lampY + 0.14f, -hz + 0.04f}, look::kTaillight);
  Box(b, {-hx + 0.05f, s.chassisLow, hz - 0.05f}, {hx - 0.05f, s.chassisLow + 0.2f, hz + 0.08f}, look::kBumper);
  Box(b, {-hx + 0.05f, s.chassisLow, -hz - 0.08f}, {hx - 0.05f, s.chassisLow + 0.2f, -hz + 0.05f}, look::kBumper);
}

// A glass cabin from z0 (rear) to z1 (front) with a painted roof, a raked windscreen and rear window.
void Cabin(MeshBuilder& b, const CarShape& s, float z0, float z1, float inset, Vec4 roof) {
  float hx = s.width * 0.5f - inset;
  float h = s.roof - s.chassisTop;
  // The windscreen's run along z follows the cabin's height, and the rear window gets 0.6 of it.
  // The hatch has h = 0.65, so 0.52 in front and 0.31 behind.
  float rake = h * 0.8f;
  Box(b, {-hx, s.chassisTop, z0}, {hx, s.roof - 0.08f, z1}, look::kGlass);
  // chassisTop + h - 0.08 equals roof - 0.08, the top of the glass box, so the sloping panes meet
  // it at the same height.
  Slope(b, {-hx, s.chassisTop, z1}, {hx, s.chassisTop + h - 0.08f, z1 + rake}, true, look::kGlass);
  Slope(b, {-hx, s.chassisTop, z0 - rake * 0.6f}, {hx, s.chassisTop + h - 0.08f, z0}, false, look::kGlass);
  // Starts 0.02 below the top of the glass, so no slit shows between the two.
  Box(b, {-hx + 0.04f, s.roof - 0.1f, z0 + 0.05f}, {hx - 0.04f, s.roof, z1 - 0.05f}, roof);
}

void Chassis(MeshBuilder& b, const CarShape& s, Vec4 colour) {
  float hx = s.width * 0.5f, hz = s.length * 0.5f;
  Box(b, {-hx, s.chassisLow, -hz}, {hx, s.chassisTop, hz}, colour);
  // Dark wheel arches break up the silhouette from the side.
  for (float z : {-s.axleZ, s.axleZ}) {
    // A thin slab, 1.0 long and centred on the axle, that stands 0.01 out from the side.
    Box(b, {-hx - 0.01f, s.chassisLow, z - 0.5f}, {-hx + 0.02f, s.chassisLow + 0.35f, z + 0.5f}, look::kBumper);
    Box(b, {hx - 0.02f, s.chassisLow, z - 0.5f}, {hx + 0.01f, s.chassisLow + 0.35f, z + 0.5f}, look::kBumper);
  }
}

void Hatch(MeshBuilder& b, const CarShape& s, const Paint& p) {
  Chassis(b, s, p.body);
  float hz = s.length * 0.5f;
  // The cabin's back is measured from the tail, so it follows the car's length, while its front is
  // fixed at 0.55.
  Cabin(b, s, -hz + 0.25f, 0.55f, 0.12f, p.trim);
  Box(b, {-0.5f, s.chassisTop, 1.2f}, {0.5f, s.chassisTop + 0.03f, hz - 0.25f}, Darker(p.body, 0.85f));  // bonnet bulge
}

void Coupe(MeshBuilder& b, const CarShape& s, const Paint& p) {
  Chassis(b, s, p.body);
  Cabin(b, s, -1.05f, 0.55f, 0.14f, p.body);
  float hz = s.length * 0.5f;
  // The stripe comes in three pieces because the sloping glass lies between them. The windscreen
  // ends at z = 0.55 + 0.44 = 0.99 and the rear window at -1.05 - 0.26 = -1.31, clear of the
  // pieces that start at 1.3 and -1.5.
  Box(b, {-0.12f, s.chassisTop, 1.3f}, {0.12f, s.chassisTop + 0.02f, hz - 0.1f}, p.trim);  // bonnet stripe
  Box(b, {-0.12f, s.roof, -0.95f}, {0.12f, s.roof + 0.02f, 0.45f}, p.trim);
  Box(b, {-0.12f, s.chassisTop, -hz + 0.1f}, {0.12f, s.chassisTop + 0.02f, -1.5f}, p.trim);
}

void Pickup(MeshBuilder& b, const CarShape& s, const Paint& p) {
  float hx = s.width * 0.5f, hz = s.length * 0.5f;
  Chassis(b, s, p.body);
  Cabin(b, s, -0.2f, 1.0f, 0.1f, p.body);
  // The open bed: a dark floor inside raised walls.
  float bedTop = s.chassisTop + 0.35f;
  // Lies 0.02 above the chassis top, which would otherwise share its plane.
  Box(b, {-hx + 0.12f, s.chassisTop, -hz + 0.12f}, {hx - 0.12f, s.chassisTop + 0.02f, -0.35f}, Darker(p.trim, 0.45f));
  Box(b, {-hx, s.chassisTop, -hz}, {-hx + 0.12f, bedTop, -0.35f}, p.body);
  Box(b, {hx - 0.12f, s.chassisTop, -hz}, {hx, bedTop, -0.35f}, p.body);
  Box(b, {-hx, s.chassisTop, -hz}, {hx, bedTop, -hz + 0.12f}, p.body);
  Box(b, {-hx + 0.2f, bedTop - 0.05f, -0.45f}, {hx - 0.2f, bedTop + 0.25f, -0.3f}, p.trim);  // roll bar
  // Reaches 0.15 ahead of the nose, beyond the bumper that Details puts at 0.08, so it is not
  // swallowed by it.
  Box(b, {-hx + 0.1f, s.chassisLow + 0.1f, hz - 0.02f}, {hx - 0.1f, s.chassisLow + 0.45f, hz + 0.15f}, p.trim);
}

void Van(MeshBuilder& b, const CarShape& s, const Paint& p) {
  float hx = s.width * 0.5f, hz = s.length * 0.5f;
  Chassis(b, s, p.body);
  // Reference point for the cab. With hz = 2.4 it is 1.5: the body ends at 1.1, the side glass
  // runs from 1.08 to 1.4, and the windscreen slopes down from there to 1.95.
  float front = hz - 0.9f;
  Box(b, {-hx + 0.04f, s.chassisTop, -hz + 0.04f}, {hx - 0.04f, s.roof - 0.05f, front - 0.4f}, p.body);
  Box(b, {-hx + 0.08f, s.chassisTop + 0.12f, front - 0.42f}, {hx - 0.08f, s.roof - 0.15f, front - 0.1f}, look::kGlass);
  Slope(b, {-hx + 0.08f, s.chassisTop, front - 0.1f}, {hx - 0.08f, s.roof - 0.15f, front + 0.45f}, true, look::kGlass);
  Box(b, {-hx + 0.1f, s.roof - 0.05f, -hz + 0.2f}, {hx - 0.1f, s.roof, front - 0.5f}, p.trim);  // roof panel
  Box(b, {-hx - 0.01f, s.chassisTop + 0.3f, -hz + 0.3f}, {hx + 0.01f, s.chassisTop + 0.45f, front - 0.5f}, p.trim);
}

void Sport(MeshBuilder& b, const CarShape& s, const Paint& p) {
  float hx = s.width * 0.5f, hz = s.length * 0.5f;
  Chassis(b, s, p.body);
  Cabin(b, s, -0.9f, 0.35f, 0.2f, p.body);
  Slope(b, {-hx + 0.1f, s.chassisTop, 0.8f}, {hx - 0.1f, s.chassisTop + 0.12f, hz - 0.2f}, true,
        p.body);  // long bonnet
  // x is the left edge of a stripe 0.1 wide, not its middle: -0.35 to -0.25 and 0.25 to 0.35 are
  // mirror images.
  for (float x : {-0.35f, 0.25f}) {
    Box(b, {x, s.chassisTop + 0.005f, -hz + 0.05f}, {x + 0.1f, s.chassisTop + 0.03f, hz - 0.05f}, p.trim);
    Box(b, {x, s.roof, -0.8f}, {x + 0.1f, s.roof + 0.02f, 0.25f}, p.trim);
  }
  // Rear wing on two struts.
  Box(b, {-0.6f, s.chassisTop, -hz + 0.2f}, {-0.5f, s.chassisTop + 0.3f, -hz + 0.35f}, look::kBumper);
  Box(b, {0.5f, s.chassisTop, -hz + 0.2f}, {0.6f, s.chassisTop + 0.3f, -hz + 0.35f}, look::kBumper);
  // Rests on the struts, whose tops are also at chassisTop + 0.3; change the three heights
  // together.
  Box(b, {-hx + 0.05f, s.chassisTop + 0.3f, -hz + 0.05f}, {hx - 0.05f, s.chassisTop + 0.36f, -hz + 0.5f}, p.trim);
}

void Styled(MeshBuilder& b, CarStyle style, const Paint& p) {
  // A new style needs a case both here and in ShapeOf. Without them it would get just lamps and
  // bumpers, placed by the default measures.
  CarShape s = ShapeOf(style);
  switch (style) {
    case CarStyle::Hatch: Hatch(b, s, p); break;
    case CarStyle::Coupe: Coupe(b, s, p); break;
    case CarStyle::Pickup: Pickup(b, s, p); break;
    case CarStyle::Van: Van(b, s, p); break;
    case CarStyle::Sport: Sport(b, s, p); break;
  }
  Details(b, s);
}

void Wheel(MeshBuilder& b, Vec3 centre, float radius) {
  Axle(b, centre, radius, 0.32f, look::kTyre);
  // The rim is pushed to the outer face of the wheel. It spans 0.07 to 0.17 from the centre while
  // the tyre ends at 0.16, so 0.01 of it shows.
  float side = centre.x > 0.0f ? 1.0f : -1.0f;
  Axle(b, centre + Vec3{side * 0.12f, 0.0f, 0.0f}, radius * 0.55f, 0.1f, look::kRim);
}

void Wheels(MeshBuilder& b, const CarShape& s, float radius) {
  for (float x : {-s.trackX, s.trackX}) {
    // The centre is one radius up, so the tyres touch the ground at y = 0.
    for (float z : {-s.axleZ, s.axleZ}) Wheel(b, {x, radius, z}, radius);
  }
}

}  // namespace

// The values are positional, in the order of CarShape's members: length, width, roof, roofZ,
// chassisLow, chassisTop, axleZ, trackX.
CarShape ShapeOf(CarStyle style) {
  switch (style) {
    case CarStyle::Hatch: return {3.9f, 1.85f, 1.6f, -0.5f, 0.32f, 0.95f, 1.25f, 0.8f};
    case CarStyle::Coupe: return {4.4f, 1.9f, 1.45f, -0.25f, 0.3f, 0.9f, 1.45f, 0.82f};
    case CarStyle::Pickup: return {4.8f, 2.0f, 1.8f, 0.4f, 0.36f, 1.0f, 1.6f, 0.88f};
    case CarStyle::Van: return {4.8f, 2.05f, 2.2f, -0.6f, 0.34f, 1.0f, 1.6f, 0.9f};
    case CarStyle::Sport: return {4.3f, 1.95f, 1.18f, -0.28f, 0.28f, 0.74f, 1.4f, 0.86f};
  }
  // Reached for a value outside the listed styles, which then gets the struct's default measures.
  return {};
}

engine::MeshPtr BodyMesh(CarStyle style, Paint paint) {
  MeshBuilder b;
  Styled(b, style, paint);
  return b.build();
}

engine::MeshPtr BodyWithWheelsMesh(CarStyle style, Paint paint, float wheelRadius) {
  MeshBuilder b;
  Styled(b, style, paint);
  Wheels(b, ShapeOf(style), wheelRadius);
  return b.build();
}

engine::MeshPtr PoliceBodyMesh(Paint paint, bool heavy, float wheelRadius) {
  CarShape s = ShapeOf(CarStyle::Coupe);
  float hx = s.width * 0.5f, hz = s.length * 0.5f;
  MeshBuilder b;
  // The whole chassis takes the trim colour first; the panels in the body colour are laid over it.
  Chassis(b, s, paint.trim);
  // Light doors band and bonnet over the dark lower body: the classic patrol livery from above.
  Box(b, {-hx - 0.01f, s.chassisTop - 0.3f, -0.9f}, {hx + 0.01f, s.chassisTop + 0.005f, 0.9f}, paint.body);
  Box(b, {-hx + 0.05f, s.chassisTop, 0.9f}, {hx - 0.05f, s.chassisTop + 0.02f, hz - 0.15f}, paint.body);
  Cabin(b, s, -1.05f, 0.55f, 0.14f, paint.body);
  Box(b, {-0.5f, s.roof, -0.85f}, {0.5f, s.roof + 0.01f, -0.45f}, paint.trim);  // roof number plate
  Details(b, s);
  float bar = heavy ? 0.5f : 0.3f;  // push bar; the heavy car's is a battering ram
  // Starts at the nose and sticks out by bar, past the ordinary bumper's 0.08.
  Box(b, {-hx + 0.15f, s.chassisLow + 0.1f, hz}, {hx - 0.15f, s.chassisLow + 0.55f, hz + bar}, look::kBumper);
  if (heavy) {
    // Side plates for the heavy car, sunk 0.04 into the body and standing out 0.06.
    Box(b, {-hx - 0.06f, s.chassisLow + 0.05f, -hz + 0.3f}, {-hx + 0.04f, s.chassisTop - 0.3f, hz - 0.3f},
        look::kGunMetal);
    Box(b, {hx - 0.04f, s.chassisLow + 0.05f, -hz + 0.3f}, {hx + 0.06f, s.chassisTop - 0.3f, hz - 0.3f},
        look::kGunMetal);
  }
  Wheels(b, s, wheelRadius);
  return b.build();
}

engine::MeshPtr WheelMesh(float radius) {
  MeshBuilder b;
  Axle(b, Vec3{0.0f}, radius, 0.32f, look::kTyre);
  // Wider than the tyre, so 0.02 of the rim shows on both faces and the same mesh fits either side
  // of the car.
  Axle(b, Vec3{0.0f}, radius * 0.55f, 0.36f, look::kRim);
  return b.build();
}

engine::MeshPtr TurretMesh(Vec4 trim) {
  MeshBuilder b;
  // Height 0.16 centred at 0.08 puts the underside at y = 0, so the turret's origin goes on the
  // roof. The housing starts at the base's top, 0.16.
  b.add(UnitCylinder(), {0.0f, 0.08f, 0.0f}, kIdentity, {0.9f, 0.16f, 0.9f}, look::kGunMetal);
  Box(b, {-0.32f, 0.16f, -0.4f}, {0.32f, 0.5f, 0.35f}, trim);
  Slope(b, {-0.32f, 0.16f, 0.35f}, {0.32f, 0.5f, 0.6f}, true, trim);
  for (float x : {-0.16f, 0.16f}) {
    Box(b, {x - 0.05f, 0.27f, 0.3f}, {x + 0.05f, 0.37f, 1.25f}, look::kGunMetal);
    Box(b, {x - 0.07f, 0.25f, 1.15f}, {x + 0.07f, 0.39f, 1.3f}, look::kBumper);
  }
  return b.build();
}

engine::MeshPtr LightBarMesh() {
  MeshBuilder b;
  // The top is at 0.08, the height at which the police template sets the lamps.
  Box(b, {-0.7f, 0.0f, -0.18f}, {0.7f, 0.08f, 0.18f}, look::kBumper);
  return b.build();
}

engine::MeshPtr LampMesh(Vec4 colour) {
  MeshBuilder b;
  // 0.6 wide: two lamps centred at -0.35 and 0.35 leave a gap of 0.1 and end at 0.65, inside the
  // base's 0.7.
  Box(b, {-0.3f, 0.0f, -0.16f}, {0.3f, 0.16f, 0.16f}, colour);
  return b.build();
}

engine::MeshPtr HelicopterMesh() {
  const Vec4 hull{0.12f, 0.2f, 0.42f, 1.0f};
  const Vec4 stripe{0.92f, 0.92f, 0.9f, 1.0f};
  MeshBuilder b;
  // The origin is at the hull's underside, not on the ground: the skids below reach down to y =
  // -0.55.
  Box(b, {-0.9f, 0.0f, -1.6f}, {0.9f, 1.7f, 1.5f}, hull);
  Slope(b, {-0.85f, 0.15f, 1.5f}, {0.85f, 1.45f, 2.6f}, true, look::kGlass);
  Box(b, {-0.92f, 0.7f, -1.5f}, {0.92f, 0.95f, 1.4f}, stripe);
  Box(b, {-0.5f, 1.7f, -1.0f}, {0.5f, 2.05f, 0.8f}, look::kGunMetal);  // engine housing
  Box(b, {-0.2f, 0.9f, -6.0f}, {0.2f, 1.4f, -1.6f}, hull);             // tail boom
  Box(b, {-0.06f, 1.1f, -6.1f}, {0.06f, 2.6f, -5.3f}, stripe);         // fin
  Box(b, {-1.3f, 1.15f, -5.9f}, {1.3f, 1.25f, -5.4f}, hull);           // tail plane
  for (float x : {-1.05f, 1.05f}) {
    Box(b, {x - 0.07f, -0.55f, -1.4f}, {x + 0.07f, -0.45f, 1.6f}, look::kBumper);
    Box(b, {x - 0.05f, -0.5f, -0.8f}, {x + 0.05f, 0.0f, -0.7f}, look::kBumper);
    Box(b, {x - 0.05f, -0.5f, 0.7f}, {x + 0.05f, 0.0f, 0.8f}, look::kBumper);
  }
  return b.build();
}

engine::MeshPtr RotorMesh() {
  MeshBuilder b;
  b.add(UnitCylinder(), Vec3{0.0f}, kIdentity, {0.5f, 0.3f, 0.5f}, look::kGunMetal);
  // Two crossed bars of length 10 make four blades of radius 5. They are centred on the origin, so
  // a turn about y spins them in place.
  Box(b, {-5.0f, 0.05f, -0.15f}, {5.0f, 0.1f, 0.15f}, look::kBumper);
  Box(b, {-0.15f, 0.05f, -5.0f}, {0.15f, 0.1f, 5.0f}, look::kBumper);
  return b.build();
}

}  // namespace content::templates
