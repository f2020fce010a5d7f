// Traffic cars, parked cars and the police helicopter.
#include "Script/AI/Helicopter.h"
#include "Script/AI/NpcCar.h"
#include "Script/AI/StaticCar.h"
#include "content/Layers.h"
#include "content/Look.h"
#include "content/templates/EffectStart.h"
#include "content/templates/Models.h"
#include "content/templates/Parts.h"
#include "engine/audio/AudioSource.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"

namespace content::templates {

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kObstacleRay = 5.0f;   // NpcCar's ray length
constexpr float kRayClearance = 0.3f;  // the ray stops this short of the car's own nose
constexpr float kTrafficTurn = 6.0f;
constexpr uint32_t kCarLayers =
    (1u << kPlayerLayer) | (1u << kOpponentLayer) | (1u << kTrafficLayer) | (1u << kParkedLayer);

engine::Vec4 TrimOf(engine::Vec3 body) { return {body * 0.6f + Vec3{0.08f}, 1.0f}; }

// Traffic cars drive along local -Z, so their model is turned half round.
engine::MeshPtr FacingBack(const engine::MeshPtr& mesh) {
  engine::MeshBuilder b;
  b.add(*mesh, Vec3{0.0f}, engine::AngleAxis(180.0f, engine::kUp));
  return b.build();
}

// A pushable car that rests on the ground: rams shove it and its speed dies away, while the script's
// own moves of the transform are placements the solver never fights (they carry no velocity).
void PushableBody(GameObject& root, const CarShape& shape, float mass) {
  auto& body = root.addComponent<engine::RigidBody>();
  body.setMass(mass);
  body.setRotationLocks(true, false, true);
  body.setDamping(0.9f, 0.9f);
  auto& hull = root.addComponent<engine::BoxCollider>();
  hull.setSize({shape.width, shape.roof - 0.02f, shape.length});
  hull.setCenter({0.0f, (shape.roof + 0.02f) * 0.5f, 0.0f});
  body.setCenterOfMass(hull.center());  // the middle of the hull, like any solid box
}

}  // namespace

engine::Template TrafficCarTemplate(const TrafficKind& kind, const Effects& effects) {
  auto mesh = FacingBack(BodyWithWheelsMesh(kind.style, {look::Opaque(kind.body), TrimOf(kind.body)}, kWheelRadius));
  return {
      kind.name, [=](GameObject& root) {
        CarShape shape = ShapeOf(kind.style);
        root.setLayer(kTrafficLayer);
        PushableBody(root, shape, 1200.0f);
        Draw(root, mesh);
        auto& npc = root.addComponent<NpcCar>();
        npc.Speed = kind.speed;
        npc.TurnSpeed = kTrafficTurn;
        // The ray is cast back along +Z: starting 5 units ahead of where it must stop, it covers
        // the lane just in front of the nose and ends before the car's own body.
        float nose = shape.length * 0.5f;
        npc.RayPosition =
            &Child(root, "Ray Position", {0.0f, shape.chassisTop, -(nose + kRayClearance + kObstacleRay)}).transform();
        npc.ObsticleLayer = kCarLayers;
        npc.Exp = effects.explosion;
        npc.Impact = effects.impact;
        npc.BurnTexture = look::BurntTexture();
      }};
}

engine::Template ParkedCarTemplate(const ParkedKind& kind, const Effects& effects) {
  auto mesh = BodyWithWheelsMesh(kind.style, {look::Opaque(kind.body), TrimOf(kind.body)}, kWheelRadius);
  return {kind.name, [=](GameObject& root) {
            root.setLayer(kParkedLayer);
            PushableBody(root, ShapeOf(kind.style), 1300.0f);
            Draw(root, mesh);
            auto& parked = root.addComponent<StaticCar>();
            parked.Impact = effects.impact;
            parked.Exp = effects.explosion;
            parked.BurnTexture = look::BurntTexture();
          }};
}

engine::Template HelicopterTemplate() {
  auto hull = HelicopterMesh();
  auto rotor = RotorMesh();
  return {"Helicopter", [=](GameObject& root) {
            auto& agent = root.addComponent<engine::NavAgent>();
            agent.speed = 24.0f;
            agent.acceleration = 18.0f;
            agent.angularSpeed = 120.0f;
            agent.radius = 0.5f;
            agent.stoppingDistance = 6.0f;
            auto& heli = root.addComponent<Helicopter>();
            heli.SmoothFactor = 1.2f;
            GameObject& body = Child(root, "Body", {0.0f, 18.0f, -10.0f});
            Draw(body, hull);
            GameObject& blades = Child(body, "Bal", {0.0f, 2.1f, -0.1f});
            Draw(blades, rotor).setCastShadows(true);
            auto& sound = body.addComponent<engine::AudioSource>();
            sound.setClip(GameSounds().rotor);
            sound.setLoop(true);
            sound.setSpatial(true);
            sound.setVolume(0.6f);
            sound.setMinDistance(10.0f);
            sound.setMaxDistance(250.0f);
            body.addComponent<EffectStart>().sound = &sound;
            heli.Body = &body.transform();
            heli.Bal = &blades.transform();
            // High enough that only roofs count as lying within 25 units below it.
            heli.RayPoint = &Child(root, "Ray Point", {0.0f, 30.0f, 0.0f}).transform();
          }};
}

}  // namespace content::templates
