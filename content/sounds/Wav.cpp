/*
 * Writes a 44-byte header and then the samples, all through Put, into a sibling file ending in
 * ".part". That file is renamed to the requested name after a good flush and removed on failure.
 */
#include "content/sounds/Wav.h"

#include <cstdint>
#include <fstream>
#include <system_error>

namespace content::sounds {

namespace {

// Low byte first whatever the host's byte order: 0x1234 in 2 bytes goes out as 34, 12.
void Put(std::ofstream& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xffu));
}

}  // namespace

bool WriteWav(const engine::AudioClip& clip, const std::filesystem::path& file) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples().size() * 2);
  const uint32_t rate = static_cast<uint32_t>(clip.sampleRate());
  std::filesystem::path partial = file;
  partial += ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes, so 44 - 8 = 36.
    Put(out, 36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);  // format chunk size
    Put(out, 1, 2);   // PCM
    Put(out, 1, 2);   // mono
    Put(out, rate, 4);
    Put(out, rate * 2, 4);  // bytes per second
    Put(out, 2, 2);         // bytes per frame
    Put(out, 16, 2);        // bits per sample
    out.write("data", 4);
    Put(out, dataBytes, 4);
    // Samples must lie within -1 to 1: 1.0 becomes 32767, and larger values do not fit int16_t.
    for (float s : clip.samples()) Put(out, static_cast<uint16_t>(static_cast<int16_t>(s * 32767.0f)), 2);
    if (!out.flush()) {
      std::error_code ignored;
      std::filesystem::remove(partial, ignored);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(partial, file, ec);
  if (ec) std::filesystem::remove(partial, ec);
  return !ec;
}

}  // namespace content::sounds
