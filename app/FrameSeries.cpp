/*
 * Measures during a running chase how much of the player's car and of nearby opponents can be
 * seen. When a check is due, lateFrame has the renderer draw once and calls check, which reads the
 * picture into frame_ and finds each car's screen rectangle with place. For each car placed,
 * showing then draws the scene again without it, and ChangedPixels compares the two pictures
 * inside that rectangle. frame_ has to be read before the first of these redraws, because the
 * comparisons and the saved picture rely on it.
 */
#include "app/FrameSeries.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "Script/AI/PoliceCar.h"
#include "Script/Camera/CameraFollowCop.h"
#include "Script/Manager/GamePlay.h"
#include "Script/SceneIndex.h"
#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"

namespace app {

namespace {

constexpr float kOpponentReach = 30.0f;  // opponents this close to the player must be seen
constexpr float kHiddenShare = 0.25f;
constexpr int kChangedChannel = 16;     // out of 255: a difference no rounding makes
constexpr float kCoveringAlpha = 0.3f;  // an overlay quad at least this opaque hides what lies under it

// The box round every enabled renderer below `car`, in the car's own space.
bool LocalBounds(engine::RenderSystem& renderer, engine::GameObject& car, engine::Vec3& low, engine::Vec3& high) {
  std::vector<engine::MeshRenderer*> parts;
  car.getComponentsInChildren(parts);
  // Takes a part's drawn matrix from world space into the car's, so the box turns with the car.
  const engine::Mat4 toCar = glm::inverse(renderer.drawnMatrix(car.transform()));
  bool any = false;
  for (engine::MeshRenderer* part : parts) {
    if (!part->enabled() || !part->mesh()) continue;
    const engine::Mat4 m = toCar * renderer.drawnMatrix(part->transform());
    const engine::Vec3 a = part->mesh()->boundsMin(), b = part->mesh()->boundsMax();
    // The bits of corner choose the high or low side on x, y and z: corner 5 takes b.x, a.y and
    // b.z. All eight are needed, since a turned part can reach furthest with any of them.
    for (int corner = 0; corner < 8; ++corner) {
      engine::Vec3 p =
          engine::Vec3(m * engine::Vec4(corner & 1 ? b.x : a.x, corner & 2 ? b.y : a.y, corner & 4 ? b.z : a.z, 1.0f));
      // The first point replaces low and high, which the caller passes in unset.
      low = any ? glm::min(low, p) : p;
      high = any ? glm::max(high, p) : p;
      any = true;
    }
  }
  return any;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap.
bool Overlaps(engine::Vec2 lowA, engine::Vec2 highA, engine::Vec2 lowB, engine::Vec2 highB) {
  return lowA.x < highB.x && lowB.x < highA.x && lowA.y < highB.y && lowB.y < highA.y;
}

FramePixels ReadFrame() {
  FramePixels out;
  out.rgba = engine::readFramePixels(out.width, out.height);
  return out;
}

// hidden is judged on the unrounded share: 0.249 is written as 0.25 and still counts as hidden.
nlohmann::json Describe(const CarSighting& s) {
  return {{"share", std::round(s.share() * 100.0f) / 100.0f}, {"hidden", s.hidden()}};
}

}  // namespace

// The car's sides change pixels too, so shown can exceed the roof's footprint: 900 over 600 is
// capped at 1, while 120 over 600 gives 0.2, which is hidden. An empty footprint gives 0 instead
// of a division by zero.
float CarSighting::share() const {
  return footprint > 0.0f ? std::min(1.0f, static_cast<float>(shown) / footprint) : 0.0f;
}
bool CarSighting::hidden() const { return share() < kHiddenShare; }

int ChangedPixels(const FramePixels& with, const FramePixels& without, const CarSighting& place) {
  // Negative sizes become 0 before the conversion, which would otherwise wrap them to huge values.
  // Pictures of unequal or inconsistent size then count 0 changes, so the loops cannot read past
  // either buffer.
  const size_t pixels = static_cast<size_t>(std::max(0, with.width)) * static_cast<size_t>(std::max(0, with.height));
  if (with.width != without.width || with.height != without.height || with.rgba.size() != pixels * 4 ||
      without.rgba.size() != pixels * 4) {
    return 0;
  }
  // Rounds outward to whole pixels and clips to the picture: x from 10.3 to 20.2 covers columns 10
  // to 20, x1 being the exclusive end 21.
  const int x0 = std::max(0, static_cast<int>(std::floor(place.low.x)));
  const int y0 = std::max(0, static_cast<int>(std::floor(place.low.y)));
  const int x1 = std::min(with.width, static_cast<int>(std::ceil(place.high.x)));
  const int y1 = std::min(with.height, static_cast<int>(std::ceil(place.high.y)));
  int changed = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(with.width) + static_cast<size_t>(x)) * 4;
      // Alpha is left out. A difference of 16 is ignored and 17 counts; the break keeps a pixel
      // that differs in several channels from counting twice.
      for (size_t c = 0; c < 3; ++c) {
        if (std::abs(int(with.rgba[i + c]) - int(without.rgba[i + c])) > kChangedChannel) {
          ++changed;
          break;
        }
      }
    }
  }
  return changed;
}

// The main camera as this frame draws it.
struct FrameSeries::View {
  engine::Mat4 viewProjection{1.0f};
  // Origin in x and y, width and height in z and w.
  engine::Vec4 pixels{0.0f};

  // Screen pixels of a world point; false behind the camera.
  bool project(engine::Vec3 world, engine::Vec2& out) const {
    const engine::Vec4 clip = viewProjection * engine::Vec4(world, 1.0f);
    if (clip.w <= 0.0f) return false;
    // Maps -1..1 onto the viewport: 0.5 after the division lands at 600 in a viewport 800 wide
    // that starts at 0.
    out = {pixels.x + (clip.x / clip.w * 0.5f + 0.5f) * pixels.z,
           pixels.y + (clip.y / clip.w * 0.5f + 0.5f) * pixels.w};
    return true;
  }
};

// lines_ is opened from dir_, so dir_ must stay declared before it. Appending keeps the lines of
// earlier runs, and next_ puts the first check one period into the scene.
FrameSeries::FrameSeries(std::filesystem::path dir, float period, bool keepAll)
    : dir_(std::move(dir)),
      lines_(dir_ / "series.jsonl", std::ios::app),
      period_(period),
      keepAll_(keepAll),
      next_(period) {
  if (!lines_) engine::LogWarning("cannot write the frame series into " + dir_.string());
}

std::unique_ptr<FrameSeries> FrameSeries::fromEnvironment() {
  const char* dir = std::getenv("SIREN_FRAME_SERIES");
  if (!dir || !*dir) return nullptr;
  float period = 1.0f;
  // strtof yields 0 for text it cannot read, which becomes 0.01 here; a period above zero keeps
  // next_ moving forward.
  if (const char* every = std::getenv("SIREN_FRAME_SERIES_PERIOD"))
    period = std::max(0.01f, std::strtof(every, nullptr));
  const char* keep = std::getenv("SIREN_FRAME_SERIES_KEEP");
  std::error_code ignored;
  // A failure here is not reported at once: the constructor warns when the series file cannot be
  // opened.
  std::filesystem::create_directories(dir, ignored);
  return std::make_unique<FrameSeries>(dir, period, keep && std::string_view(keep) == "all");
}

// next_ is compared with the time since the scene loaded, so it has to start over with each scene.
void FrameSeries::sceneUnloaded() { next_ = period_; }

void FrameSeries::lateFrame(float dt, float alpha) {
  engine::Engine& engine = engine::Engine::current();
  engine::RenderSystem* renderer = engine::CurrentRenderSystem();
  if (!renderer) return;
  // Only the checked frames are drawn and the frames are not held to the clock, so a long replay
  // is checked in a fraction of its time.
  engine::Application::setTargetFrameRate(0);
  // Switched off ahead of the early returns, so that frames without a check stay undrawn.
  renderer->setDrawing(false);
  const engine::Camera* camera = engine::Camera::main();
  if (!camera || engine.currentScene() < kSceneSearchAndDestroy) return;
  // A paused or finished game is not a chase; the panels cover it on purpose.
  if (GamePlay::GameEnd || engine.time().scale <= 0.0f || engine.time().sinceSceneLoad < next_) return;
  // Advances from the due time, not from now, so late frames do not shift the schedule: with a
  // period of 1, a check at 1.02 is followed by one due at 2.
  next_ += period_;
  renderer->setDrawing(true);
  // Drawing was off when the renderer had its own turn, so the frame is drawn by hand here.
  // Drawing must stay on through check, which redraws once per car.
  renderer->lateFrame(dt, alpha);
  check(*renderer, *camera, dt, alpha);
  renderer->setDrawing(false);
}

void FrameSeries::check(engine::RenderSystem& renderer, const engine::Camera& camera, float dt, float alpha) {
  engine::World& world = engine::Engine::current().world();
  engine::GameObject* player = world.findWithTag(kTagPlayer);
  if (!player) return;
  View view;
  // The columns are normalized because quat_cast expects a pure rotation, and any scale in the
  // pose would distort it.
  const engine::Mat4 pose = renderer.drawnMatrix(camera.transform());
  const engine::Quat turn = glm::normalize(
      glm::quat_cast(glm::mat3(glm::normalize(engine::Vec3(pose[0])), glm::normalize(engine::Vec3(pose[1])),
                               glm::normalize(engine::Vec3(pose[2])))));
  view.viewProjection = camera.projectionMatrix() * engine::Camera::viewMatrix(engine::Vec3(pose[3]), turn);
  view.pixels = camera.pixelRect();
  frame_ = ReadFrame();

  const double seconds = engine::Engine::current().time().sinceSceneLoad;
  nlohmann::json line = {{"time", std::round(seconds * 100.0) / 100.0},
                         {"mode", engine::Engine::current().currentScene() - kSceneSearchAndDestroy}};
  bool anyHidden = false;
  CarSighting own;
  // A player's car that cannot be placed gets no entry and does not count as hidden.
  if (place(renderer, view, *player, own)) {
    own.shown = showing(renderer, *player, own, dt, alpha);
    line["player"] = Describe(own);
    anyHidden = own.hidden();
  }
  std::vector<engine::GameObject*> opponents;
  world.findAllWithTag(kTagEnemy, opponents);
  line["opponents"] = nlohmann::json::array();
  const engine::Vec3 at = player->transform().position();
  for (engine::GameObject* car : opponents) {
    const float distance = engine::Distance(car->transform().position(), at);
    CarSighting seen;
    // Cars out of reach or without a clear place are dropped before showing, which costs a whole
    // redraw for each car.
    if (distance > kOpponentReach || !place(renderer, view, *car, seen)) continue;
    seen.shown = showing(renderer, *car, seen, dt, alpha);
    nlohmann::json entry = Describe(seen);
    entry["police"] = car->getComponent<PoliceCar>() != nullptr;
    entry["distance"] = std::round(distance * 10.0f) / 10.0f;
    line["opponents"].push_back(entry);
    anyHidden = anyHidden || seen.hidden();
  }
  if (anyHidden || keepAll_) {
    char name[32];
    // Padding to seven characters lets the names sort by time: 12.5 seconds gives
    // hidden-0012.50.png.
    std::snprintf(name, sizeof name, "%s-%07.2f.png", anyHidden ? "hidden" : "frame", seconds);
    engine::writePng((dir_ / name).string(), frame_.width, frame_.height, frame_.rgba);
    line["picture"] = name;
  }
  // endl flushes each line, so those already written outlast a sudden end of the process.
  lines_ << line.dump() << std::endl;
}

// The car's place on screen; false when part of it is off screen or under a panel or another
// camera's picture, where no one could see it anyway.
bool FrameSeries::place(engine::RenderSystem& renderer, const View& view, engine::GameObject& car,
                        CarSighting& out) const {
  engine::Vec3 low, high;
  if (!LocalBounds(renderer, car, low, high)) return false;
  const engine::Mat4 m = renderer.drawnMatrix(car.transform());
  engine::Vec2 roof[4];
  for (int corner = 0; corner < 8; ++corner) {
    const engine::Vec3 local{corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z};
    engine::Vec2 p;
    if (!view.project(engine::Vec3(m * engine::Vec4(local, 1.0f)), p)) return false;
    // Corner 0 sets both limits and the others widen them, so nothing left in out matters.
    out.low = corner ? glm::min(out.low, p) : p;
    out.high = corner ? glm::max(out.high, p) : p;
    // The roof's corners in order round it: (low, low), (high, low), (high, high), (low, high).
    if (corner & 2) roof[(corner & 1) ^ ((corner & 4) ? 3 : 0)] = p;
  }
  // The shoelace formula: corners (0,0), (4,0), (4,3), (0,3) add up to 24, half of which is the
  // area 12. The sign depends on which way round the corners appear, hence the abs.
  float area = 0.0f;
  for (int i = 0; i < 4; ++i) area += roof[i].x * roof[(i + 1) % 4].y - roof[(i + 1) % 4].x * roof[i].y;
  out.footprint = std::abs(area) * 0.5f;
  const engine::Vec2 screenLow{view.pixels.x, view.pixels.y};
  const engine::Vec2 screenHigh = screenLow + engine::Vec2(view.pixels.z, view.pixels.w);
  if (glm::any(glm::lessThan(out.low, screenLow)) || glm::any(glm::greaterThan(out.high, screenHigh))) return false;
  // The player's own car skips the panel and inset tests, so being covered by them counts against
  // it.
  if (car.compareTag(kTagPlayer)) return true;
  for (const engine::OverlayQuad& q : engine::Overlay::quads()) {
    if (q.color.a < kCoveringAlpha) continue;
    // A quad may be turned, so the upright box round its corners is tested; this can also drop a
    // car that is merely close to it.
    engine::Vec2 a = q.corners[0], b = q.corners[0];
    for (const engine::Vec2& c : q.corners) {
      a = glm::min(a, c);
      b = glm::max(b, c);
    }
    if (Overlaps(out.low, out.high, a, b)) return false;
  }
  // The helicopter's inset is the one other camera of the play scenes.
  const auto* inset = car.world().findComponent<CameraFollowCop>();
  const engine::Camera* lens = inset ? inset->gameObject().getComponent<engine::Camera>() : nullptr;
  if (!lens || !lens->isActiveAndEnabled()) return true;
  const engine::Vec4 r = lens->pixelRect();
  return !Overlaps(out.low, out.high, {r.x, r.y}, {r.x + r.z, r.y + r.w});
}

// Draws the frame again without the car and counts the pixels that change in its place.
int FrameSeries::showing(engine::RenderSystem& renderer, engine::GameObject& car, const CarSighting& place, float dt,
                         float alpha) {
  std::vector<engine::MeshRenderer*> parts;
  car.getComponentsInChildren(parts);
  // Remembers only the parts that were on, so those already off stay off afterwards.
  std::vector<engine::MeshRenderer*> switched;
  for (engine::MeshRenderer* part : parts) {
    if (!part->enabled()) continue;
    part->setEnabled(false);
    switched.push_back(part);
  }
  // The same dt and alpha are passed again to keep the two pictures comparable.
  renderer.lateFrame(dt, alpha);
  without_ = ReadFrame();
  // Put back before the next car is tested, whose comparison with frame_ needs this one in the
  // picture.
  for (engine::MeshRenderer* part : switched) part->setEnabled(true);
  return ChangedPixels(frame_, without_, place);
}

}  // namespace app
