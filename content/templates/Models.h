#pragma once
// The vehicles' low-poly meshes, merged from boxes, wedges and cylinders with flat vertex colours.
// Every car faces +Z with its origin on the ground under the middle of the car.
#include "content/Tuning.h"
#include "engine/render/Mesh.h"

namespace content::templates {

/// The measures a car template needs to place its parts.
struct CarShape {
  float length = 4.2f;
  float width = 1.9f;
  float roof = 1.45f;       ///< height of the roof's top, where a turret or a light bar sits
  float roofZ = 0.0f;       ///< middle of the roof along the car
  float chassisLow = 0.3f;  ///< underside of the body
  float chassisTop = 0.95f;
  float axleZ = 1.35f;   ///< front and rear axles at +-axleZ
  float trackX = 0.84f;  ///< wheels at +-trackX
};

CarShape ShapeOf(CarStyle style);

/// Paint scheme of a body: the main colour, and the trim (stripes, roof, lower doors).
struct Paint {
  engine::Vec4 body{1.0f};
  engine::Vec4 trim{1.0f};
};

/// The body without wheels (the player's car has its wheels as separate objects).
engine::MeshPtr BodyMesh(CarStyle style, Paint paint);
/// The body with its four wheels, for cars whose wheels are part of one renderer.
engine::MeshPtr BodyWithWheelsMesh(CarStyle style, Paint paint, float wheelRadius);
/// The police sedan: dark lower body, light doors and roof, push bar.
engine::MeshPtr PoliceBodyMesh(Paint paint, bool heavy, float wheelRadius);
/// One wheel centred on the origin, axle along x.
engine::MeshPtr WheelMesh(float radius);
/// The roof turret: a round base with a housing and two barrels along +Z.
engine::MeshPtr TurretMesh(engine::Vec4 trim);
/// The light bar's base, without its lamps.
engine::MeshPtr LightBarMesh();
/// One lamp of the light bar.
engine::MeshPtr LampMesh(engine::Vec4 colour);
/// The helicopter's fuselage, tail and skids, facing +Z.
engine::MeshPtr HelicopterMesh();
/// The main rotor's blades and hub, centred on the hub.
engine::MeshPtr RotorMesh();

}  // namespace content::templates
