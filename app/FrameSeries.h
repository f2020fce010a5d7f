#pragma once
// SIREN_FRAME_SERIES=DIR: the picture check of the chase. In a window, every
// SIREN_FRAME_SERIES_PERIOD seconds of play (default 1) the frame just drawn is drawn again without
// each car a player must see (their own, and every opponent within 30 units whose place on screen
// no panel or inset covers); the pixels that change where the car's bounds fall tell how much of it
// shows. One JSON line per checked frame goes to DIR/series.jsonl, and a frame that hides a car is
// kept as DIR/hidden-<seconds>.png (every checked frame, as DIR/frame-<seconds>.png, with
// SIREN_FRAME_SERIES_KEEP=all). Only the checked frames are drawn, as fast as they come.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {
class Camera;
class GameObject;
class RenderSystem;
}  // namespace engine

namespace app {

/// Where a car falls on screen, and how much of it a frame shows.
struct CarSighting {
  engine::Vec2 low{0.0f}, high{0.0f};  // the screen rectangle its bounds project into, in pixels
  float footprint = 0.0f;              // pixels its roof outline covers
  int shown = 0;                       // pixels that change when it is left out
  /// The share of its footprint that shows, at most 1.
  float share() const;
  /// Less than a quarter of it shows: a player cannot make it out.
  bool hidden() const;
};

/// A frame drawn into the window, rows bottom-up like screen pixels.
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

/// The pixels inside the sighting's rectangle that differ between the two frames.
int ChangedPixels(const FramePixels& with, const FramePixels& without, const CarSighting& place);

class FrameSeries : public engine::System {
 public:
  FrameSeries(std::filesystem::path dir, float period, bool keepAll);
  /// From SIREN_FRAME_SERIES, SIREN_FRAME_SERIES_PERIOD and SIREN_FRAME_SERIES_KEEP; nullptr when
  /// the first is unset.
  static std::unique_ptr<FrameSeries> fromEnvironment();

  void lateFrame(float dt, float alpha) override;
  void sceneUnloaded() override;
  int order() const override { return 1001; }  // right after the frame is drawn

 private:
  struct View;
  void check(engine::RenderSystem& renderer, const engine::Camera& camera, float dt, float alpha);
  bool place(engine::RenderSystem& renderer, const View& view, engine::GameObject& car, CarSighting& out) const;
  int showing(engine::RenderSystem& renderer, engine::GameObject& car, const CarSighting& place, float dt, float alpha);

  std::filesystem::path dir_;
  std::ofstream lines_;
  float period_;
  bool keepAll_;
  double next_;
  FramePixels frame_, without_;
};

}  // namespace app
