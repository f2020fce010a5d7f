#pragma once
// The game's palette and the textures it makes in code, each made once and shared.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace content::look {

inline constexpr engine::Vec4 kGlass{0.12f, 0.16f, 0.22f, 1.0f};
inline constexpr engine::Vec4 kTyre{0.08f, 0.08f, 0.09f, 1.0f};
inline constexpr engine::Vec4 kRim{0.62f, 0.64f, 0.66f, 1.0f};
inline constexpr engine::Vec4 kHeadlight{1.0f, 0.97f, 0.8f, 1.0f};
inline constexpr engine::Vec4 kTaillight{0.85f, 0.08f, 0.06f, 1.0f};
inline constexpr engine::Vec4 kGunMetal{0.22f, 0.23f, 0.25f, 1.0f};
inline constexpr engine::Vec4 kBumper{0.16f, 0.16f, 0.17f, 1.0f};
inline constexpr engine::Vec4 kLampRed{1.0f, 0.1f, 0.08f, 1.0f};
inline constexpr engine::Vec4 kLampBlue{0.15f, 0.35f, 1.0f, 1.0f};
inline constexpr engine::Vec4 kTracer{1.0f, 0.86f, 0.35f, 1.0f};
inline constexpr engine::Vec4 kCoinGold{1.0f, 0.8f, 0.2f, 1.0f};

/// Opaque colour from an RGB triple of the tuning file.
inline engine::Vec4 Opaque(engine::Vec3 rgb) { return {rgb, 1.0f}; }

/// Charred paint with soot streaks and a few embers, for burnt-out vehicles.
const engine::TexturePtr& BurntTexture();
/// Rows of lit and dark windows between storey bands, tinted by the building's material.
const engine::TexturePtr& FacadeTexture();
/// Grey asphalt with fine grain and darker patches.
const engine::TexturePtr& AsphaltTexture();
/// A soft round dot fading to transparent at its rim (smoke, fire, flash, coins).
const engine::TexturePtr& SoftParticleTexture();
/// A bright streak with a hot core (sparks).
const engine::TexturePtr& SparkTexture();

}  // namespace content::look
