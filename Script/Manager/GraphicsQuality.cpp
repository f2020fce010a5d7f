#include "Script/Manager/GraphicsQuality.h"

#include <algorithm>

#include "Script/StoredKeys.h"
#include "engine/core/Engine.h"
#include "engine/core/Prefs.h"
#include "engine/render/RenderSystem.h"

namespace {

// A frame this long misses 50 frames per second; one within the paced 60 is on time.
constexpr float kLongFrame = 1.0f / 50.0f;
constexpr float kOnTimeFrame = 1.0f / 55.0f;
// Long frames for this many seconds step down; on time for the wait steps back up to try High.
constexpr float kStepDownAfter = 3.0f;
constexpr float kFirstTryAfter = 20.0f;
constexpr float kLongestWait = 160.0f;

}  // namespace

int GraphicsQuality::Chosen() { return engine::Prefs::GetInt(kKeyGraphics) == kLow ? kLow : kHigh; }

void GraphicsQuality::Choose(int quality) { engine::Prefs::SetInt(kKeyGraphics, quality == kLow ? kLow : kHigh); }

GraphicsQuality* GraphicsQuality::Current() {
  return engine::Engine::exists() ? engine::Engine::current().system<GraphicsQuality>() : nullptr;
}

void GraphicsQuality::setAutomatic(bool on) {
  automatic_ = on;
  steppedDown_ = false;
  longFor_ = onTimeFor_ = 0.0f;
}

void GraphicsQuality::unscaledFrame(float realDelta) {
  if (!automatic_ || Chosen() == kLow) {
    steppedDown_ = false;
    longFor_ = onTimeFor_ = 0.0f;
    tryHighAfter_ = kFirstTryAfter;
    return;
  }
  if (!steppedDown_) {
    longFor_ = realDelta > kLongFrame ? longFor_ + realDelta : std::max(0.0f, longFor_ - realDelta);
    if (longFor_ < kStepDownAfter) return;
    steppedDown_ = true;
    longFor_ = onTimeFor_ = 0.0f;
    // A try of High that ran long again waits twice as long before the next.
    tryHighAfter_ = tryHighAfter_ <= 0.0f ? kFirstTryAfter : std::min(tryHighAfter_ * 2.0f, kLongestWait);
    return;
  }
  onTimeFor_ = realDelta <= kOnTimeFrame ? onTimeFor_ + realDelta : 0.0f;
  if (onTimeFor_ >= tryHighAfter_) {
    steppedDown_ = false;
    onTimeFor_ = 0.0f;
  }
}

void GraphicsQuality::lateFrame(float, float) {
  if (engine::RenderSystem* renderer = engine::CurrentRenderSystem()) {
    renderer->setResolutionScale(Chosen() == kLow || steppedDown_ ? kLowScale : 1.0f);
  }
}
