// The effects that remove themselves, the bullet, and the pieces every template shares.
#include "Script/Fx/TimedObjectDestructor.h"
#include "Script/Player/Bullet.h"
#include "Script/Tags.h"
#include "content/Layers.h"
#include "content/Look.h"
#include "content/sounds/Synth.h"
#include "content/templates/EffectStart.h"
#include "content/templates/Parts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"

namespace content::templates {

namespace {

using engine::GameObject;
using engine::ParticleSettings;
using engine::Vec3;
using engine::Vec4;

// A particle child that emits only through its effect's opening burst.
engine::ParticleSystem& BurstChild(GameObject& root, const char* name, const ParticleSettings& settings, int count,
                                   EffectStart& start) {
  // The burst is queued on start, not emitted here, so it is seen only if OnCreate runs after the
  // template's function has filled the list.
  auto& particles = Child(root, name).addComponent<engine::ParticleSystem>();
  particles.settings = settings;
  // Turns off the system's own emission, leaving the particles to the emit call in
  // EffectStart::OnCreate.
  particles.stop();
  start.bursts.push_back({&particles, count});
  return particles;
}

// Returns the EffectStart so that the caller can hand it to BurstChild; an effect therefore calls
// this before adding its particle children.
EffectStart& StartWithSound(GameObject& root, const engine::ClipPtr& clip, float volume) {
  auto& source = root.addComponent<engine::AudioSource>();
  source.setClip(clip);
  source.setVolume(volume);
  source.setSpatial(true);
  source.setMinDistance(8.0f);
  source.setMaxDistance(300.0f);
  auto& start = root.addComponent<EffectStart>();
  start.sound = &source;
  return start;
}

// The time should outlast the longest particle lifetime under the root, or particles vanish in
// mid-fade. The explosion has 3.0 against the smoke's 2.2, the impact 1.0 against 0.35, the coin
// burst 2.0 against 1.1.
void RemoveAfter(GameObject& root, float seconds) { root.addComponent<TimedObjectDestructor>().timeOut = seconds; }

// The upward gravity lifts the flames while they swell and fade to zero alpha.
ParticleSettings Fire() {
  ParticleSettings s;
  s.lifetime = 0.7f;
  s.speed = 6.0f;
  s.startSize = 2.6f;
  s.endSize = 4.5f;
  s.startColor = {1.0f, 0.78f, 0.3f, 1.0f};
  s.endColor = {0.9f, 0.2f, 0.05f, 0.0f};
  s.gravity = {0.0f, 3.0f, 0.0f};
  s.shape = engine::EmitterShape::Sphere;
  s.radius = 1.0f;
  s.texture = look::SoftParticleTexture();
  return s;
}

// DamageSmoke starts from these settings, so a change to the gravity, end colour or texture here
// also changes the smoke of damaged cars.
ParticleSettings Smoke() {
  ParticleSettings s;
  s.lifetime = 2.2f;
  s.speed = 3.0f;
  s.startSize = 2.0f;
  s.endSize = 6.0f;
  s.startColor = {0.25f, 0.23f, 0.22f, 0.85f};
  s.endColor = {0.45f, 0.45f, 0.45f, 0.0f};
  s.gravity = {0.0f, 2.5f, 0.0f};
  s.shape = engine::EmitterShape::Sphere;
  s.radius = 1.2f;
  s.texture = look::SoftParticleTexture();
  return s;
}

// Pieces are thrown out fast and pulled down hard. They end at alpha 0.6, so they disappear at the
// end of their life instead of fading away.
ParticleSettings Debris() {
  ParticleSettings s;
  s.lifetime = 1.3f;
  s.speed = 11.0f;
  s.startSize = 0.35f;
  s.endSize = 0.25f;
  s.startColor = {0.12f, 0.11f, 0.1f, 1.0f};
  s.endColor = {0.1f, 0.1f, 0.1f, 0.6f};
  s.gravity = {0.0f, -18.0f, 0.0f};
  s.coneAngle = 70.0f;
  return s;
}

// Speed zero keeps the particle where it was emitted, so a burst of one is enough to make a single
// large glare.
ParticleSettings Flash() {
  ParticleSettings s;
  s.lifetime = 0.18f;
  s.speed = 0.0f;
  s.startSize = 11.0f;
  s.endSize = 14.0f;
  s.startColor = {1.0f, 0.95f, 0.8f, 1.0f};
  s.endColor = {1.0f, 0.7f, 0.3f, 0.0f};
  s.texture = look::SoftParticleTexture();
  return s;
}

// Speed 9 over a lifetime of 0.35 carries a spark about 3 units before gravity bends its path.
ParticleSettings Sparks() {
  ParticleSettings s;
  s.lifetime = 0.35f;
  s.speed = 9.0f;
  s.startSize = 0.45f;
  s.endSize = 0.1f;
  s.startColor = {1.0f, 0.95f, 0.6f, 1.0f};
  s.endColor = {1.0f, 0.45f, 0.1f, 0.0f};
  s.gravity = {0.0f, -15.0f, 0.0f};
  s.coneAngle = 45.0f;
  s.texture = look::SparkTexture();
  return s;
}

// Ends in a paler gold at zero alpha, so the burst fades out well before the effect's root is
// removed.
ParticleSettings Coins() {
  ParticleSettings s;
  s.lifetime = 1.1f;
  s.speed = 8.0f;
  s.startSize = 0.9f;
  s.endSize = 0.6f;
  s.startColor = look::kCoinGold;
  s.endColor = {1.0f, 0.9f, 0.4f, 0.0f};
  s.gravity = {0.0f, -12.0f, 0.0f};
  s.coneAngle = 35.0f;
  s.texture = look::SoftParticleTexture();
  return s;
}

}  // namespace

// The clips are synthesised on the first call and shared afterwards. The list is positional and
// its entries have the same type, so two swapped entries would still compile: keep it in the order
// of the struct's members.
const Sounds& GameSounds() {
  static const Sounds sounds{sounds::EngineLoop(), sounds::TyreSlipLoop(), sounds::Shot(),      sounds::BulletImpact(),
                             sounds::Explosion(),  sounds::Coin(),         sounds::SirenLoop(), sounds::RotorLoop()};
  return sounds;
}

// One white material serves every mesh that goes through Draw, because the colours are in the
// vertices. A change to it shows on all of those meshes.
const engine::MaterialPtr& PaintedMaterial() {
  static const engine::MaterialPtr m = engine::Material::create(Vec4{1.0f});
  return m;
}

// Makes a new material on each call. The bullet and police templates call it outside their build
// functions, so that their instances share the result.
engine::MaterialPtr GlowMaterial(Vec4 colour) {
  auto m = engine::Material::create(colour);
  m->setUnlit(true);
  return m;
}

// The parent's transform is given at creation, so local is an offset in the parent's space and the
// child moves with it.
GameObject& Child(GameObject& parent, std::string name, Vec3 local) {
  GameObject& child = parent.world().create(std::move(name), &parent.transform());
  child.transform().setLocalPosition(local);
  return child;
}

engine::MeshRenderer& Draw(GameObject& object, engine::MeshPtr mesh) {
  return object.addComponent<engine::MeshRenderer>(std::move(mesh), PaintedMaterial());
}

// Sets no emission rate, so that stays at the default unless the user of these settings changes
// it.
ParticleSettings TyreSmoke() {
  ParticleSettings s;
  s.lifetime = 1.4f;
  s.speed = 1.2f;
  s.startSize = 1.0f;
  s.endSize = 3.2f;
  s.startColor = {0.85f, 0.85f, 0.85f, 0.55f};
  s.endColor = {0.9f, 0.9f, 0.9f, 0.0f};
  s.gravity = {0.0f, 0.8f, 0.0f};
  s.radius = 0.6f;
  s.coneAngle = 60.0f;
  s.texture = look::SoftParticleTexture();
  return s;
}

// Copies Smoke first and then overrides, an order that must stay. With a rate of 14 and a lifetime
// of 1.6, about 22 particles are alive at a time.
ParticleSettings DamageSmoke() {
  ParticleSettings s = Smoke();
  s.lifetime = 1.6f;
  s.speed = 2.0f;
  s.startSize = 0.8f;
  s.endSize = 3.0f;
  s.startColor = {0.15f, 0.14f, 0.14f, 0.8f};
  s.radius = 0.3f;
  s.emissionRate = 14.0f;
  s.shape = engine::EmitterShape::Cone;
  return s;
}

// Four layers go off together, 1 + 24 + 18 + 30 = 73 particles for each explosion, which matters
// when several cars blow up at once.
engine::Template ExplosionTemplate() {
  return {"Explosion", [](GameObject& root) {
            auto& start = StartWithSound(root, GameSounds().explosion, 1.0f);
            BurstChild(root, "Flash", Flash(), 1, start);
            BurstChild(root, "Fire", Fire(), 24, start);
            BurstChild(root, "Smoke", Smoke(), 18, start);
            BurstChild(root, "Debris", Debris(), 30, start);
            RemoveAfter(root, 3.0f);
          }};
}

engine::Template ImpactTemplate() {
  return {"Impact", [](GameObject& root) {
            auto& start = StartWithSound(root, GameSounds().impact, 0.6f);
            BurstChild(root, "Sparks", Sparks(), 12, start);
            RemoveAfter(root, 1.0f);
          }};
}

engine::Template CoinBurstTemplate() {
  return {"Coin Burst", [](GameObject& root) {
            auto& start = StartWithSound(root, GameSounds().coin, 0.8f);
            BurstChild(root, "Coins", Coins(), 14, start);
            RemoveAfter(root, 2.0f);
          }};
}

// Adds no TimedObjectDestructor, unlike the three effects above.
engine::Template SkidTrailTemplate() {
  return {"Skid Trail", [](GameObject& root) {
            auto& trail = root.addComponent<engine::TrailRenderer>();
            trail.width = 0.32f;
            // Black over part of the road darkens it by the same share in the sun and in the shade,
            // as rubber on it would; a grey of its own would hardly show on the shaded road.
            trail.color = {0.0f, 0.0f, 0.0f, 0.55f};
            trail.time = 10.0f;
            trail.minVertexDistance = 0.25f;
          }};
}

engine::Template BulletTemplate() {
  // Material and mesh are made once per template and captured by value, so firing a bullet shares
  // them instead of building new ones.
  auto tracer = GlowMaterial(look::kTracer);
  auto mesh = engine::Mesh::box(Vec3{0.14f, 0.14f, 0.9f});
  return {"Bullet", [tracer, mesh](GameObject& root) {
            root.setTag(kTagBullet);
            root.setLayer(kBulletLayer);
            auto& body = root.addComponent<engine::RigidBody>();
            body.setMass(0.05f);
            // Without gravity the shot flies straight and does not drop on its way to the target.
            body.setUseGravity(false);
            // Wider than the drawn tracer, whose half width is 0.07, but shorter: the sphere spans
            // 0.3 of its 0.9 length.
            root.addComponent<engine::SphereCollider>().setRadius(0.15f);
            root.addComponent<Bullet>().DestroyTime = 1.2f;
            root.addComponent<engine::MeshRenderer>(mesh, tracer).setCastShadows(false);
          }};
}

}  // namespace content::templates
