// Cost of the engine core's frame: idle objects and due scheduled calls.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"

namespace {

class Idle : public engine::Behaviour {};

class Ticker : public engine::Behaviour {
 public:
  void Tick() { ++ticks; }
  int ticks = 0;
};

void EmptyFrameWith10000IdleObjects(benchmark::State& state) {
  engine::Engine engine;
  for (int i = 0; i < 10000; ++i) engine.world().create("idle").addComponent<Idle>();
  engine.frame(1.0f / 60.0f);
  for (auto _ : state) engine.frame(1.0f / 60.0f);
}
BENCHMARK(EmptyFrameWith10000IdleObjects);

void ThousandDueScheduledCalls(benchmark::State& state) {
  engine::Engine engine;
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 1000; ++i) tickers.push_back(&engine.world().create("t").addComponent<Ticker>());
  for (Ticker* t : tickers) t->invokeEvery<&Ticker::Tick>(0.0f, 1.0f / 60.0f);
  for (auto _ : state) engine.frame(1.0f / 60.0f);  // every call is due in every frame
}
BENCHMARK(ThousandDueScheduledCalls);

}  // namespace
