/*
 * Keeps a list of live particles that the render system steps once it is registered in OnEnable.
 * Each step ages, moves and retires the old particles before emitting new ones, so newcomers are
 * first drawn at age zero. Colour and size are not stored but worked out from age on request.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace engine {

float ParticleSystem::random01() {
  // Effects draw from their own generator so they never shift the game's random sequence.
  randomState_ ^= randomState_ << 13;
  randomState_ ^= randomState_ >> 17;
  randomState_ ^= randomState_ << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(randomState_ >> 8) / static_cast<float>(1u << 24);
}

Vec3 ParticleSystem::randomDirection() {
  float azimuth = 2.0f * kPi * random01();
  // An even spread of the cosine, not of the angle, covers the sphere or cap evenly; a 25 degree
  // cone draws from about 0.906 to 1.
  float cosTheta = settings.shape == EmitterShape::Sphere
                       ? 1.0f - 2.0f * random01()
                       : 1.0f - random01() * (1.0f - std::cos(settings.coneAngle * kDeg2Rad));
  float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
  Vec3 local{sinTheta * std::cos(azimuth), cosTheta, sinTheta * std::sin(azimuth)};
  return transform().rotation() * local;
}

void ParticleSystem::emit(int count) {
  // Room for the whole budget at once: a burst emitted on creation would otherwise grow the list
  // one doubling at a time.
  particles_.reserve(static_cast<size_t>(std::max(settings.maxParticles, 0)));
  Vec3 origin = transform().position();
  for (int i = 0; i < count && particleCount() < settings.maxParticles; ++i) {
    Vec3 dir = randomDirection();
    particles_.push_back(Particle{origin + dir * (settings.radius * random01()), dir * settings.speed, 0.0f,
                                  std::max(settings.lifetime, 0.0f)});
  }
}

void ParticleSystem::simulate(float dt) {
  if (dt <= 0.0f) return;
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += settings.gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!playing_) return;
  // Fractions carry over: 10 per second at 0.016 s adds 0.16, so the seventh step emits one and
  // keeps 0.12. What the particle limit refuses is not owed later.
  emitDebt_ += settings.emissionRate * dt;
  int due = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(due);
  emit(due);
}

Vec4 ParticleSystem::colorOf(const Particle& p) const {
  // A zero lifetime counts as fully aged, which avoids dividing by zero.
  float t = p.lifetime > 0.0f ? Clamp01(p.age / p.lifetime) : 1.0f;
  return glm::mix(settings.startColor, settings.endColor, t);
}

float ParticleSystem::sizeOf(const Particle& p) const {
  float t = p.lifetime > 0.0f ? Clamp01(p.age / p.lifetime) : 1.0f;
  return glm::mix(settings.startSize, settings.endSize, t);
}

void ParticleSystem::OnEnable() {
  // The object's address varies the seed between systems.
  randomState_ ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this) >> 4) | 1u;
  if (RenderSystem* r = CurrentRenderSystem()) r->add(*this);
}

void ParticleSystem::OnDisable() {
  if (RenderSystem* r = CurrentRenderSystem()) r->remove(*this);
}

}  // namespace engine
