// The player's garage cars and their display models in the menu.
#include <array>
#include <cmath>

#include "Script/Player/Car.h"
#include "Script/Player/WeaponTarget.h"
#include "Script/Tags.h"
#include "content/Layers.h"
#include "content/Look.h"
#include "content/templates/Models.h"
#include "content/templates/Parts.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Revealed.h"

namespace content::templates {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kGravity = 9.81f;
constexpr float kTargetFinderRadius = 32.0f;  // inside the 40 units at which the turret lets go
constexpr float kGarageScale = 1.0f / 20.0f;

// Meshes shared by each car made from one template: they are built once, and the template's
// builder keeps the pointers.
struct CarParts {
  engine::MeshPtr body, turret, wheel;
};

// Hangs the turret on the roof and hands its transforms to the car. The muzzles are children of
// the weapon and follow its rotation, while the target finder hangs on the root and does not turn
// with the turret.
void Turret(GameObject& root, const CarShape& shape, const CarParts& parts, Car& car) {
  GameObject& weapon = Child(root, "Weapon", {0.0f, shape.roof, shape.roofZ});
  Draw(weapon, parts.turret);
  car.Weapon = &weapon.transform();
  for (float x : {-0.16f, 0.16f}) {
    // Low enough that the level shots hit the lowest cars of the city, not fly over their roofs.
    car.ShootPoints.push_back(&Child(weapon, x < 0 ? "Muzzle L" : "Muzzle R", {x, -0.6f, 1.4f}).transform());
  }
  GameObject& finder = Child(root, "Target Finder");
  finder.setLayer(kTriggerLayer);
  auto& volume = finder.addComponent<engine::SphereCollider>();
  volume.setRadius(kTargetFinderRadius);
  volume.setTrigger(true);
  car.WT = &finder.addComponent<WeaponTarget>();
}

void Wheels(GameObject& root, const CarShape& shape, const Handling& h, float mass, const CarParts& parts, Car& car) {
  // Each of the four springs carries a quarter of the weight at restCompression, which must not be
  // zero. For 1200 kg and 0.1 the result is 1200 * 9.81 / 4 / 0.1 = 29430.
  float spring = mass * kGravity / 4.0f / h.restCompression;
  // Twice the root of spring times quarter mass is critical damping, so h.damping is a ratio of
  // it. With the spring of 29430 and 300 kg per wheel, critical is about 5943, and a ratio of 0.5
  // gives about 2971.
  float damper = h.damping * 2.0f * std::sqrt(spring * mass / 4.0f);
  // A car placed with its origin on the ground has its tyres just touching it, so it settles
  // without a kick from the dampers; it then sinks by restCompression.
  float mountY = h.wheelRadius + h.suspensionDistance;
  // Front pair first, left before right. The names, the grip choice below and the indices of
  // m_WheelColliders all depend on this order.
  const std::array<Vec3, 4> corners = {
      Vec3{-shape.trackX, mountY, shape.axleZ}, Vec3{shape.trackX, mountY, shape.axleZ},
      Vec3{-shape.trackX, mountY, -shape.axleZ}, Vec3{shape.trackX, mountY, -shape.axleZ}};
  const char* names[4] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
  for (size_t i = 0; i < 4; ++i) {
    GameObject& mount = Child(root, names[i], corners[i]);
    auto& wheel = mount.addComponent<engine::WheelCollider>();
    wheel.setRadius(h.wheelRadius);
    wheel.setSuspensionDistance(h.suspensionDistance);
    wheel.setSuspension(spring, damper);
    wheel.setForwardFriction({1.0f, h.forwardGrip, h.forwardGrip * h.slide});
    // Indices 0 and 1 are the front wheels; the rear pair has its own side grip, so the balance
    // between the axles can be tuned.
    float side = i < 2 ? h.sideGrip : h.rearSideGrip;
    wheel.setSidewaysFriction({1.0f, side, side * h.slide});
    car.m_WheelColliders[i] = &wheel;
    // The tyre is drawn where it sits once the springs have settled. With radius 0.4, suspension
    // 0.3 and compression 0.1, the mount is at 0.7 and the tyre at 0.5; after the body sinks by
    // 0.1 its centre is 0.4 up, exactly one radius.
    Draw(Child(mount, "Tyre", {0.0f, h.restCompression - h.suspensionDistance, 0.0f}), parts.wheel);
  }
  for (size_t i = 0; i < 2; ++i) {
    float x = i == 0 ? -shape.trackX : shape.trackX;
    // Adding restCompression cancels the sinking of the body, which leaves the trail points 0.03
    // above the ground at the rear wheels.
    car.TrailPos[i] =
        &Child(root, i == 0 ? "Trail L" : "Trail R", {x, h.restCompression + 0.03f, -shape.axleZ}).transform();
  }
}

void Feedback(GameObject& root, Car& car) {
  auto& smoke = Child(root, "Tyre Smoke").addComponent<engine::ParticleSystem>();
  smoke.settings = TyreSmoke();
  smoke.stop();
  auto& slip = Child(root, "Tyres").addComponent<engine::AudioSource>();
  // The clip goes in first because setClip stops the source; nothing here starts it, the car only
  // receives the pointer.
  slip.setClip(GameSounds().slip);
  slip.setLoop(true);
  slip.setSpatial(true);
  slip.setVolume(0.7f);
  slip.setMinDistance(5.0f);
  slip.setMaxDistance(200.0f);
  car.SlipAudioSource = &slip;
  car.highAccelClip = GameSounds().engine;
  car.ShootSnd = GameSounds().shot;
  // The player hears the city from the car.
  root.addComponent<engine::AudioListener>();
}

// Copies the tuning into the car. Speed receives the torque, whereas the top speed goes to
// m_Topspeed; only the downforce comes from the handling rather than from the garage car.
void Drive(const GarageCar& c, const Handling& h, Car& car) {
  car.Health = c.health;
  car.Speed = c.torque;
  car.m_CentreOfMassOffset = c.centreOfMass;
  car.m_Downforce = h.downforce;
  car.m_Topspeed = c.topSpeed;
  car.m_BrakeTorque = c.brakeTorque;
  car.BreakFactor = c.breakFactor;
  car.m_SlipLimit = c.slipLimit;
  car.RotateFactor = c.rotateFactor;
  car.m_SteerHelper = c.steerHelper;
}

}  // namespace

// Meshes are built here, once, while the returned builder runs for each instance. It captures by
// value, so the arguments may go away, but the templates that effects points to must outlive it.
engine::Template PlayerCarTemplate(const GarageCar& c, const Handling& h, const Effects& effects) {
  Paint paint{look::Opaque(c.body), look::Opaque(c.trim)};
  CarParts parts{BodyMesh(c.style, paint), TurretMesh(paint.trim), WheelMesh(h.wheelRadius)};
  return {c.name, [c, h, effects, parts](GameObject& root) {
            CarShape shape = ShapeOf(c.style);
            root.setTag(kTagPlayer);
            root.setLayer(kPlayerLayer);
            root.addComponent<engine::Revealed>();  // the buildings open round it
            auto& body = root.addComponent<engine::RigidBody>();
            body.setMass(c.mass);
            body.setDamping(0.02f, 0.3f);
            // The car turns by its body and never leans: pitch and roll would only rock it on its
            // springs, since every step pulls the body level again.
            body.setRotationLocks(true, false, true);
            auto& hull = root.addComponent<engine::BoxCollider>();
            // The box spans chassisLow to roof, leaving the space beneath to the wheels. With 0.2
            // and 1.4 it is 1.2 high and centred at 0.8.
            hull.setSize({shape.width, shape.roof - shape.chassisLow, shape.length});
            hull.setCenter({0.0f, (shape.roof + shape.chassisLow) * 0.5f, 0.0f});
            // The component has to exist before the helpers below, which all write into it.
            auto& car = root.addComponent<Car>();
            car.CarModel = &Draw(root, parts.body);
            car.BurnTexture = look::BurntTexture();
            car.Bullet = effects.bullet;
            car.Explode = effects.explosion;
            car.SkidTrailPrefab = effects.skidTrail;
            Drive(c, h, car);
            Turret(root, shape, parts, car);
            Wheels(root, shape, h, c.mass, parts, car);
            Feedback(root, car);
          }};
}

// A display model only: the wheels are part of the body mesh, and there is no physics or Car. The
// body must be created before the turret to keep the child order.
engine::Template GarageModelTemplate(const GarageCar& c) {
  Paint paint{look::Opaque(c.body), look::Opaque(c.trim)};
  auto body = BodyWithWheelsMesh(c.style, paint, kWheelRadius);
  auto turret = TurretMesh(paint.trim);
  return {c.name, [c, body, turret](GameObject& root) {
            CarShape shape = ShapeOf(c.style);
            GameObject& hull = Child(root, "Body");
            hull.transform().setLocalScale(Vec3{kGarageScale});
            Draw(hull, body);
            // The turret is a sibling of the body and inherits no scale from it, so its offset is
            // scaled here too: a roof at 1.4 becomes 0.07.
            GameObject& weapon = Child(root, "Turret", Vec3{0.0f, shape.roof, shape.roofZ} * kGarageScale);
            weapon.transform().setLocalScale(Vec3{kGarageScale});
            Draw(weapon, turret);
          }};
}

}  // namespace content::templates
