// Start-up synthesis of every clip, and one audio frame of a busy chase on the loopback device.
#include <benchmark/benchmark.h>

#include "content/sounds/Synth.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace {

void SynthesiseAllClips(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(content::sounds::AllClips());
}
BENCHMARK(SynthesiseAllClips)->Unit(benchmark::kMillisecond);

// Twenty positional looping sources that move every frame, one-shots firing ten times a second.
void ChaseFrame(benchmark::State& state) {
  engine::Engine engine;
  auto& audio = engine.addSystem(engine::AudioSystem::Loopback());
  engine.world().create("listener").addComponent<engine::AudioListener>();
  auto siren = content::sounds::SirenLoop();
  auto shot = content::sounds::Shot();
  std::vector<engine::AudioSource*> sources;
  for (int i = 0; i < 20; ++i) {
    auto& s = engine.world().create("car").addComponent<engine::AudioSource>();
    s.setClip(siren);
    s.setLoop(true);
    s.setSpatial(true);
    s.play();
    sources.push_back(&s);
  }
  std::vector<float> stereo(2 * engine::AudioSystem::kLoopbackRate / 60);
  int frame = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < sources.size(); ++i) {
      sources[i]->transform().setPosition(engine::Vec3(static_cast<float>(i), 0.0f, static_cast<float>(frame % 100)));
    }
    if (frame % 6 == 0) sources[0]->playOneShot(shot, 0.4f);
    engine.frame(1.0f / 60.0f);
    audio.render(stereo);
    ++frame;
  }
}
BENCHMARK(ChaseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
