// The OpenAL Soft device: a sound card, or a loopback device that mixes into memory.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/detail/AudioDevice.h"

namespace engine::detail {

namespace {

// OpenAL is right-handed; mirroring z maps our left-handed world onto it.
void ToAl(Vec3 v, ALfloat out[3]) {
  // The point (1, 2, 3) becomes (1, 2, -3); directions are mirrored the same way.
  out[0] = v.x;
  out[1] = v.y;
  out[2] = -v.z;
}

// Entry points of an optional extension, looked up at run time. Both stay null when it is absent,
// which OpenLoopback() takes as not available.
struct LoopbackApi {
  LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;

  static LoopbackApi load() {
    LoopbackApi api;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return api;
    api.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    api.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return api;
  }
};

// Owns the ALC device and context. AL calls act on whichever context is current, so the methods
// call use() first and several devices can exist side by side.
class OpenAlDevice final : public AudioDevice {
 public:
  OpenAlDevice(ALCdevice* device, ALCcontext* context, LPALCRENDERSAMPLESSOFT render)
      : device_(device), context_(context), render_(render) {
    use();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.0f);  // the audio system folds each source's own doppler level into its pitch
    sources_.resize(AudioSystem::kVoiceLimit);
    for (ALuint& s : sources_) {
      // Clears any older error, so the check below speaks only for this alGenSources call.
      alGetError();
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) {
        // Keeps the sources made so far: a failure at index 20 leaves 20 voices. The break has to
        // follow, as the vector being walked has just shrunk.
        sources_.resize(static_cast<size_t>(&s - sources_.data()));
        break;
      }
    }
  }

  // The order matters: a buffer attached to a source cannot be deleted, so the sources go first,
  // and the context is released and destroyed before its device is closed.
  ~OpenAlDevice() override {
    use();
    alDeleteSources(static_cast<ALsizei>(sources_.size()), sources_.data());
    for (auto& [key, cached] : buffers_) alDeleteBuffers(1, &cached.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  int voiceLimit() const override { return static_cast<int>(sources_.size()); }

  void start(int voice, const ClipPtr& clip, float offset, bool loop, const VoiceParams& params) override {
    use();
    ALuint s = sources_[voice];
    // A source that is playing or paused refuses a new buffer, so it is stopped first.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(bufferOf(clip)));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    apply(s, params);
    // Set on a stopped source, the offset takes effect at the alSourcePlay below, so the clip
    // starts there directly.
    alSourcef(s, AL_SEC_OFFSET, offset);
    alSourcePlay(s);
  }

  void update(int voice, const VoiceParams& params) override {
    use();
    apply(sources_[voice], params);
  }

  void seek(int voice, float offset) override {
    use();
    alSourcef(sources_[voice], AL_SEC_OFFSET, offset);
  }

  void stop(int voice) override {
    use();
    alSourceStop(sources_[voice]);
    alSourcei(sources_[voice], AL_BUFFER, 0);  // so the clip's buffer can be freed
  }

  void pause(int voice, bool paused) override {
    use();
    if (paused) {
      alSourcePause(sources_[voice]);
    } else if (stateOf(voice) == AL_PAUSED) {
      alSourcePlay(sources_[voice]);
    }
  }

  // A paused voice counts as sounding; otherwise the audio system would take a pause for the end
  // of the clip and release the voice.
  bool sounding(int voice) const override {
    ALint state = stateOf(voice);
    return state == AL_PLAYING || state == AL_PAUSED;
  }

  float offset(int voice) const override {
    use();
    ALfloat seconds = 0.0f;
    alGetSourcef(sources_[voice], AL_SEC_OFFSET, &seconds);
    return seconds;
  }

  void setListener(Vec3 position, Quat rotation, float volume) override {
    use();
    ALfloat p[3];
    ALfloat orientation[6];
    ToAl(position, p);
    // AL_ORIENTATION takes six floats, the forward vector and then the up vector, both mirrored
    // like positions.
    ToAl(rotation * kForward, orientation);
    ToAl(rotation * kUp, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  }

  bool lost() const override {
    // A loopback device has no hardware to lose, and without the extension a disconnection cannot
    // be detected, so both report false.
    if (render_ || !alcIsExtensionPresent(device_, "ALC_EXT_disconnect")) return false;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device_, ALC_CONNECTED, 1, &connected);
    return connected == ALC_FALSE;
  }

  void render(std::span<float> interleavedStereo) override {
    if (!render_) return AudioDevice::render(interleavedStereo);
    use();
    // The call counts frames, not floats: a span of 960 floats is 480 stereo frames.
    render_(device_, interleavedStereo.data(), static_cast<ALCsizei>(interleavedStereo.size() / 2));
  }

 private:
  // The weak pointer lets a clip die while its buffer is cached, and tells bufferOf() when that
  // has happened.
  struct Cached {
    std::weak_ptr<const AudioClip> clip;
    ALuint buffer = 0;
  };

  void use() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }

  ALint stateOf(int voice) const {
    use();
    ALint state = AL_STOPPED;
    alGetSourcei(sources_[voice], AL_SOURCE_STATE, &state);
    return state;
  }

  static void apply(ALuint s, const VoiceParams& p) {
    ALfloat position[3] = {0.0f, 0.0f, 0.0f};
    // A voice that is not spatial sits at the listener's own position with rolloff 0, so neither
    // distance nor direction changes it.
    if (p.spatial) ToAl(p.position, position);
    alSourcei(s, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    alSourcefv(s, AL_POSITION, position);
    alSourcef(s, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
    // With rolloff 1 the gain factor is minimum / distance, the distance being clamped to this
    // range: minimum 2 at distance 8 gives 0.25, but a maximum of 4 holds it at 0.5.
    alSourcef(s, AL_REFERENCE_DISTANCE, p.minDistance);
    alSourcef(s, AL_MAX_DISTANCE, p.maxDistance);
    alSourcef(s, AL_GAIN, p.gain);
    // OpenAL accepts only pitches above zero, so zero and negative values are raised to a crawl.
    alSourcef(s, AL_PITCH, std::max(p.pitch, 0.001f));
  }

  // Each clip is uploaded once, on its first play; buffers of clips that are gone are freed then.
  ALuint bufferOf(const ClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    // The key is a bare address, which a new clip can inherit from a dead one; the expired check
    // keeps it from getting the old sound.
    if (it != buffers_.end() && !it->second.clip.expired()) return it->second.buffer;
    std::erase_if(buffers_, [](auto& entry) {
      if (!entry.second.clip.expired()) return false;
      alDeleteBuffers(1, &entry.second.buffer);
      return true;
    });
    std::vector<ALshort> pcm(clip->samples().size());
    // Converts float samples to 16 bits, cutting off the fraction: 0.5 becomes 16383.
    std::transform(clip->samples().begin(), clip->samples().end(), pcm.begin(),
                   [](float s) { return static_cast<ALshort>(s * 32767.0f); });
    Cached cached{clip, 0};
    alGenBuffers(1, &cached.buffer);
    alBufferData(cached.buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                 clip->sampleRate());
    buffers_[clip.get()] = cached;
    return cached.buffer;
  }

  ALCdevice* device_;
  ALCcontext* context_;
  LPALCRENDERSAMPLESSOFT render_;
  std::vector<ALuint> sources_;
  std::unordered_map<const AudioClip*, Cached> buffers_;
};

// Takes over `device`, closing it if no context can be made. A null device is accepted, so callers
// pass on the result of opening unchecked. A null `render` marks a sound card.
std::unique_ptr<AudioDevice> Finish(ALCdevice* device, const ALCint* attributes, LPALCRENDERSAMPLESSOFT render) {
  if (!device) return nullptr;
  ALCcontext* context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<OpenAlDevice>(device, context, render);
}

std::unique_ptr<AudioDevice> OpenLoopback() {
  LoopbackApi api = LoopbackApi::load();
  if (!api.open || !api.render) return nullptr;
  // Pairs of name and value ended by 0. Stereo floats are what render() expects in its span, so
  // one second is 96000 floats.
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               AudioSystem::kLoopbackRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  return Finish(api.open(nullptr), attributes, api.render);
}

}  // namespace

std::unique_ptr<AudioDevice> OpenDevice(DeviceKind kind) {
  switch (kind) {
    case DeviceKind::Null: return OpenNullDevice();
    // A null name asks for the system's default device, and null attributes leave its format to
    // OpenAL.
    case DeviceKind::Default: return Finish(alcOpenDevice(nullptr), nullptr, nullptr);
    case DeviceKind::Loopback: return OpenLoopback();
  }
  return nullptr;
}

}  // namespace engine::detail
