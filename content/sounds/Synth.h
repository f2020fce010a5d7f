#pragma once
// The game's sounds, synthesised in code at start-up: one function per clip.
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content::sounds {

/// Sample rate of every synthesised clip.
inline constexpr int kSampleRate = 22050;

/// Engine drone at idle pitch; loops seamlessly, the car raises its pitch with speed.
engine::ClipPtr EngineLoop();
/// Tyre screech; loops seamlessly.
engine::ClipPtr TyreSlipLoop();
/// The turret's shot.
engine::ClipPtr Shot();
/// A bullet striking metal.
engine::ClipPtr BulletImpact();
/// Low boom with a noisy tail.
engine::ClipPtr Explosion();
/// Bright two-tone blip.
engine::ClipPtr Coin();
/// Rising arpeggio when an enemy car is destroyed.
engine::ClipPtr LevelUp();
/// Falling phrase when the game is over.
engine::ClipPtr GameOver();
/// Police two-tone siren; loops seamlessly.
engine::ClipPtr SirenLoop();
/// Helicopter rotor thump; loops seamlessly.
engine::ClipPtr RotorLoop();
/// Short interface click.
engine::ClipPtr UiClick();

/// Every clip above, in the order listed.
std::vector<engine::ClipPtr> AllClips();

}  // namespace content::sounds
