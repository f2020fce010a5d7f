#include "engine/render/Overlay.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Each engine draws its own interface: quads are kept per engine and tagged with its frame.
struct State {
  std::vector<OverlayQuad> quads;
  uint64_t frame = 0;
};
State& state() { return Engine::current().state<State>(); }
uint64_t FrameNow() { return Engine::current().time().frames; }
}  // namespace

void Overlay::submit(const OverlayQuad& quad) {
  State& s = state();
  if (s.frame != FrameNow()) {
    s.quads.clear();
    s.frame = FrameNow();
  }
  s.quads.push_back(quad);
}

const std::vector<OverlayQuad>& Overlay::quads() { return state().quads; }
bool Overlay::current() { return state().frame == FrameNow(); }
void Overlay::clear() { state().quads.clear(); }

}  // namespace engine
