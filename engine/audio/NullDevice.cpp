/*
 * Supplies the silent device and the default render(), which zeroes the caller's buffer so that a
 * device with no mix of its own still leaves defined samples there.
 */
#include <algorithm>

#include "engine/audio/detail/AudioDevice.h"

namespace engine::detail {

void AudioDevice::render(std::span<float> interleavedStereo) {
  std::fill(interleavedStereo.begin(), interleavedStereo.end(), 0.0f);
}

namespace {

// No voices: every playing source runs on its own clock in the audio system.
class NullDevice final : public AudioDevice {
 public:
  int voiceLimit() const override { return 0; }
  void start(int, const ClipPtr&, float, bool, const VoiceParams&) override {}
  void update(int, const VoiceParams&) override {}
  void seek(int, float) override {}
  void stop(int) override {}
  void pause(int, bool) override {}
  bool sounding(int) const override { return false; }
  float offset(int) const override { return 0.0f; }
  void setListener(Vec3, Quat, float) override {}
  // The search for a real device runs on the audio system's wantsDevice flag, not on this answer.
  bool lost() const override { return false; }
};

}  // namespace

std::unique_ptr<AudioDevice> OpenNullDevice() { return std::make_unique<NullDevice>(); }

}  // namespace engine::detail
