#pragma once
// Writes a clip as a 16-bit mono WAV file.
#include <filesystem>

#include "engine/audio/AudioClip.h"

namespace content::sounds {

/// False (and nothing half-written left behind) if the file cannot be written.
bool WriteWav(const engine::AudioClip& clip, const std::filesystem::path& file);

}  // namespace content::sounds
