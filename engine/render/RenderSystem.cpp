#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Revealed.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/detail/Scene.h"
#include "engine/render/detail/ShadowCamera.h"

namespace engine {

namespace {

// More effects and skid marks than a chase ever has alive at once.
constexpr size_t kEffectsAtOnce = 512;

class NullBackend : public RenderSystem::Backend {
 public:
  bool draws() const override { return false; }
  RenderStats draw(const FrameLists&) override { return {}; }
};

Mat4 Trs(Vec3 p, Quat r, Vec3 s) {
  Mat4 m = glm::mat4_cast(r);
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = Vec4(p, 1.0f);
  return m;
}

Mat4 LocalMatrix(const Transform& t) { return Trs(t.localPosition(), t.localRotation(), t.localScale()); }

const Transform& RootOf(const Transform& t) {
  const Transform* r = &t;
  while (r->parent()) r = r->parent();
  return *r;
}

template <class T>
void Erase(std::vector<T*>& list, T* item) {
  if (auto it = std::find(list.begin(), list.end(), item); it != list.end()) list.erase(it);
}

// Whether the entry's track is still that of the root it was found under.
bool TrackHolds(const RenderSystem::Scene& s, const RendererEntry& e) {
  if (e.track < 0 || e.track >= static_cast<int>(s.tracks.size())) return false;
  const PoseTrack& track = s.tracks[e.track];
  return track.transform == e.root && track.id == e.rootId;
}

void StartTrack(PoseTrack& track, const Transform& root) {
  track.prevPosition = track.currPosition = root.localPosition();
  track.prevRotation = track.currRotation = root.localRotation();
  track.version = root.version();
}

}  // namespace

RenderSystem* CurrentRenderSystem() { return Engine::exists() ? Engine::current().system<RenderSystem>() : nullptr; }

RenderSystem::RenderSystem(std::unique_ptr<Backend> backend)
    : scene_(std::make_unique<Scene>()), backend_(std::move(backend)) {
  // Effects, skid marks and revealed cars (police and their wrecks) come and go all game: room for
  // them up front keeps a new peak late in a game from growing these lists in the middle of play.
  scene_->particles.reserve(kEffectsAtOnce);
  scene_->trails.reserve(kEffectsAtOnce);
  scene_->revealed.reserve(kEffectsAtOnce);
}
RenderSystem::~RenderSystem() = default;

std::unique_ptr<RenderSystem> RenderSystem::createNull() {
  return std::unique_ptr<RenderSystem>(new RenderSystem(std::make_unique<NullBackend>()));
}

std::unique_ptr<RenderSystem> RenderSystem::createGl() {
  auto backend = CreateGlBackend();
  if (!backend) return nullptr;
  return std::unique_ptr<RenderSystem>(new RenderSystem(std::move(backend)));
}

bool RenderSystem::draws() const { return drawing_ && backend_->draws(); }

void RenderSystem::setWindowArea(Vec2 window, Vec4 area) {
  window_ = window;
  area_ = area;
}

void RenderSystem::setResolutionScale(float scale) { resolutionScale_ = std::clamp(scale, 0.25f, 1.0f); }

void RenderSystem::add(MeshRenderer& r) {
  if (r.slot >= 0) return;
  r.slot = static_cast<int>(scene_->renderers.size());
  RendererEntry entry;
  entry.renderer = &r;
  scene_->renderers.push_back(entry);
  scene_->entriesMoved = true;
}

void RenderSystem::remove(MeshRenderer& r) {
  auto& list = scene_->renderers;
  if (r.slot < 0 || r.slot >= static_cast<int>(list.size()) || list[r.slot].renderer != &r) return;
  if (TrackHolds(*scene_, list[r.slot])) scene_->tracks[list[r.slot].track].refresh = true;
  if (list[r.slot].still && list[r.slot].batch >= 0) scene_->stillChanged = true;
  scene_->entriesMoved = true;  // the last entry takes this one's place
  list[r.slot] = list.back();
  list[r.slot].renderer->slot = r.slot;
  list.pop_back();
  r.slot = -1;
}

void RenderSystem::add(Camera& c) { scene_->cameras.push_back(&c); }
void RenderSystem::remove(Camera& c) { Erase(scene_->cameras, &c); }
void RenderSystem::add(Light& l) { scene_->lights.push_back(&l); }
void RenderSystem::remove(Light& l) { Erase(scene_->lights, &l); }
void RenderSystem::add(ParticleSystem& p) { scene_->particles.push_back(&p); }
void RenderSystem::remove(ParticleSystem& p) { Erase(scene_->particles, &p); }
void RenderSystem::add(TrailRenderer& t) { scene_->trails.push_back(&t); }
void RenderSystem::remove(TrailRenderer& t) { Erase(scene_->trails, &t); }
void RenderSystem::add(TextMesh& t) { scene_->texts.push_back(&t); }
void RenderSystem::remove(TextMesh& t) { Erase(scene_->texts, &t); }
void RenderSystem::add(Revealed& r) { scene_->revealed.push_back(&r); }
void RenderSystem::remove(Revealed& r) { Erase(scene_->revealed, &r); }

void RenderSystem::physicsStep(float) {
  auto& tracks = scene_->tracks;
  for (size_t i = 0; i < tracks.size();) {
    PoseTrack& track = tracks[i];
    if (!detail::IsAlive(track.id)) {
      scene_->trackOf.erase(track.transform);
      track = tracks.back();
      tracks.pop_back();
      scene_->entriesMoved = true;
      if (i < tracks.size()) scene_->trackOf[tracks[i].transform] = static_cast<int>(i);
      continue;
    }
    track.prevPosition = track.currPosition;
    track.prevRotation = track.currRotation;
    track.currPosition = track.transform->localPosition();
    track.currRotation = track.transform->localRotation();
    track.version = track.transform->version();
    ++i;
  }
}

void RenderSystem::frame(float dt) {
  for (ParticleSystem* p : scene_->particles) p->simulate(dt);
  double now = Engine::current().time().frameTime;
  for (TrailRenderer* t : scene_->trails) t->record(now);
}

void RenderSystem::sceneUnloaded() {
  scene_->batches.clear();
  for (RendererEntry& e : scene_->renderers) e.batch = -1;
  scene_->tracks.clear();
  scene_->trackOf.clear();
  for (RendererEntry& e : scene_->renderers) e.track = -1;
  scene_->entriesMoved = true;
  scene_->stillWindow.drawn = false;
}

namespace {

int TrackIndex(RenderSystem::Scene& scene, const Transform& root) {
  auto [it, added] = scene.trackOf.try_emplace(&root, static_cast<int>(scene.tracks.size()));
  if (added) {
    PoseTrack track;
    track.transform = &root;
    track.id = root.gameObject().id();
    StartTrack(track, root);
    scene.tracks.push_back(track);
  }
  return it->second;
}

// The root's placement for this frame: between its physics-step poses, unless something outside
// the physics steps moved it, in which case it is drawn where it is and tracked from there.
const Mat4& TrackMatrix(PoseTrack& track, uint64_t frame, float alpha) {
  if (track.stamp == frame) return track.matrix;
  const Transform& root = *track.transform;
  if (root.version() != track.version) StartTrack(track, root);
  Vec3 p = glm::mix(track.prevPosition, track.currPosition, alpha);
  Quat r = Slerp(track.prevRotation, track.currRotation, alpha);
  track.matrix = Trs(p, r, root.localScale());
  track.stamp = frame;
  return track.matrix;
}

// The placement of a transform below a root in the root's space.
Mat4 LocalChain(const Transform& t) {
  Mat4 m = LocalMatrix(t);
  for (const Transform* p = t.parent(); p->parent(); p = p->parent()) m = LocalMatrix(*p) * m;
  return m;
}

Mat4 BelowRoot(const Transform& t, const Mat4& rootMatrix) {
  return t.parent() ? rootMatrix * LocalChain(t) : rootMatrix;
}

}  // namespace

Mat4 RenderSystem::drawnMatrix(const Transform& t) {
  const Transform& root = RootOf(t);
  PoseTrack& track = scene_->tracks[TrackIndex(*scene_, root)];
  return BelowRoot(t, TrackMatrix(track, scene_->frame, alpha_));
}

namespace {

int FindBatch(std::vector<Batch>& batches, const RendererEntry& e, const MeshPtr& mesh, const TexturePtr& texture) {
  for (size_t i = 0; i < batches.size(); ++i) {
    const Batch& b = batches[i];
    if (b.mesh == mesh && b.texture == texture && b.unlit == e.unlit && b.castShadows == e.castShadows &&
        b.cutsAway == e.cutsAway && b.still == e.still) {
      return static_cast<int>(i);
    }
  }
  batches.push_back(Batch{mesh, texture, e.unlit, e.castShadows, e.cutsAway, e.still});
  return static_cast<int>(batches.size() - 1);
}

// Keeps the entry's batch in step with its renderer's mesh and material; false if nothing to draw.
bool Rebatch(RenderSystem::Scene& scene, RendererEntry& e) {
  const MeshRenderer& r = *e.renderer;
  const MaterialPtr& material = r.sharedMaterial();
  if (!r.mesh() || !material) return false;
  const TexturePtr& texture = material->mainTexture() ? material->mainTexture() : Texture::white();
  if (e.batch < 0 || e.mesh != r.mesh().get() || e.texture != texture.get() || e.unlit != material->unlit() ||
      e.castShadows != r.castShadows() || e.cutsAway != material->cutsAway() || e.still != r.still()) {
    // A still shadow that comes, goes or changes is not in the still map as drawn.
    if (e.still || r.still()) scene.stillChanged = true;
    e.mesh = r.mesh().get();
    e.texture = texture.get();
    e.unlit = material->unlit();
    e.castShadows = r.castShadows();
    e.cutsAway = material->cutsAway();
    e.still = r.still();
    e.batch = FindBatch(scene.batches, e, r.mesh(), texture);
  }
  return true;
}

// Finds each renderer's root again where its hierarchy changed (or renderers or tracks came or
// went), and marks the roots whose bounds must be made again; false when nothing changed.
bool ResolveRoots(RenderSystem::Scene& s) {
  bool refresh = false;
  for (PoseTrack& track : s.tracks) {
    if (detail::IsAlive(track.id) && track.transform->belowVersion() != track.belowVersion) track.refresh = true;
    refresh = refresh || track.refresh;
  }
  if (!refresh && !s.entriesMoved) return false;
  s.entriesMoved = false;
  for (RendererEntry& e : s.renderers) {
    if (TrackHolds(s, e) && !s.tracks[e.track].refresh) continue;
    const Transform& root = RootOf(e.renderer->transform());
    e.root = &root;
    e.rootId = root.gameObject().id();
    e.track = TrackIndex(s, root);
    s.tracks[e.track].refresh = true;
  }
  return true;
}

// Each refreshed root's bounds around its renderers' meshes, and their placements below it.
void RefreshBounds(RenderSystem::Scene& s) {
  for (PoseTrack& track : s.tracks) {
    if (track.refresh) track.hasBounds = false;
  }
  for (RendererEntry& e : s.renderers) {
    PoseTrack& track = s.tracks[e.track];
    if (!track.refresh) continue;
    const MeshRenderer& r = *e.renderer;
    e.drawable = r.mesh() && r.sharedMaterial();
    if (!r.mesh()) continue;
    const Transform& t = r.transform();
    e.belowRoot = t.parent() ? LocalChain(t) : Mat4(1.0f);
    BoundingSphere part = PlaceBounds(r.mesh()->boundsMin(), r.mesh()->boundsMax(), e.belowRoot);
    // A box around the parts' spheres, then the sphere around the box.
    Vec3 low = part.centre - part.radius;
    Vec3 high = part.centre + part.radius;
    track.low = track.hasBounds ? glm::min(track.low, low) : low;
    track.high = track.hasBounds ? glm::max(track.high, high) : high;
    track.hasBounds = true;
  }
  for (PoseTrack& track : s.tracks) {
    if (!track.refresh || !detail::IsAlive(track.id)) continue;
    track.refresh = false;
    track.belowVersion = track.transform->belowVersion();
    track.bounds = {(track.low + track.high) * 0.5f, glm::length(track.high - track.low) * 0.5f};
  }
}

// The renderers in order of their roots, so that a root's are found without a look at the others.
void GroupByRoot(RenderSystem::Scene& s) {
  for (PoseTrack& track : s.tracks) {
    track.memberCount = 0;
    track.parts = 0;
  }
  for (const RendererEntry& e : s.renderers) {
    ++s.tracks[e.track].memberCount;
    s.tracks[e.track].parts += e.drawable ? 1 : 0;
  }
  uint32_t first = 0;
  for (PoseTrack& track : s.tracks) {
    track.firstMember = first;
    first += track.memberCount;
    track.memberCount = 0;
  }
  s.members.resize(s.renderers.size());
  for (uint32_t i = 0; i < s.renderers.size(); ++i) {
    PoseTrack& track = s.tracks[s.renderers[i].track];
    s.members[track.firstMember + track.memberCount++] = i;
  }
}

// Where the shadow map is centred: the ground point the main camera looks at.
Vec3 ShadowFocus(const std::vector<CameraView>& views) {
  if (views.empty()) return Vec3{0.0f};
  const CameraView* main = &views.front();
  for (const CameraView& v : views) {
    if (v.camera == Camera::main()) main = &v;
  }
  Vec3 forward = main->rotation * kForward;
  constexpr float kLookAhead = 20.0f;
  if (forward.y < -0.01f) return main->position + forward * (-main->position.y / forward.y);
  return main->position + forward * kLookAhead;
}

// The still map's window moved toward the view, and the strips that came into it cut where the
// map wraps. A new light, or a new shadow distance, draws it whole.
void FollowWithStillMap(RenderSystem::Scene& s, LightView& out, float distance, glm::ivec2 focus) {
  if (out.direction != s.stillDirection || distance != s.stillDistance) s.stillWindow.drawn = false;
  s.stillDirection = out.direction;
  s.stillDistance = distance;
  const TexelRect came = FollowView(s.stillWindow, focus);
  out.stillWindow = {s.stillWindow.corner, glm::ivec2{kShadowMapSize}};
  out.stillPieceCount = came.empty() ? 0 : WrapPieces(came, kShadowMapSize, out.stillPieces);
}

LightView LightOf(RenderSystem::Scene& s) {
  LightView out;
  for (const Light* l : s.lights) {
    if (!l->isActiveAndEnabled()) continue;
    out.direction = l->transform().forward();
    out.color = l->color() * l->intensity();
    out.shadows = l->shadows();
    const float distance = l->shadowDistance();
    out.grid = ShadowGrid(out.direction, distance);
    const glm::ivec2 focus = out.grid.texelOf(ShadowFocus(s.views));
    if (out.shadows) FollowWithStillMap(s, out, distance, focus);
    out.moving = MovingSquareOf(out.grid, focus);
    return out;
  }
  out.color = Vec3{0.0f};
  return out;
}

// Where the moving map's volume is among the frame's volumes, when there are shadows.
constexpr size_t kMovingMapVolume = 1;

// Which batches a pass draws.
enum class Casters { kAll, kStill, kMoving };

bool Draws(const Batch& b, Casters which) {
  switch (which) {
    case Casters::kStill: return b.castShadows && b.still;
    case Casters::kMoving: return b.castShadows && !b.still;
    case Casters::kAll: break;
  }
  return true;
}

// Appends to `drawn` the instances of each batch that may be inside `volume`, and their ranges.
void CullPass(RenderSystem::Scene& s, const Frustum& volume, Casters which) {
  for (const Batch& b : s.batches) {
    DrawRange range{s.drawn.size(), 0};
    if (Draws(b, which)) {
      for (size_t i = b.first; i < b.first + b.count; ++i) {
        if (volume.mayContain(s.bounds[i])) s.drawn.push_back(s.instances[i]);
      }
    }
    range.count = s.drawn.size() - range.first;
    s.ranges.push_back(range);
  }
}

// Cut-away surfaces open this much wider than the revealed object's bounding circle on screen.
constexpr float kRevealMargin = 1.25f;

Vec2 PixelOf(const Vec4& clip, const Vec4& rect) {
  return {rect.x + (clip.x / clip.w * 0.5f + 0.5f) * rect.z, rect.y + (clip.y / clip.w * 0.5f + 0.5f) * rect.w};
}

// The sphere's circle in the view's picture and the depth of its side nearest the camera; false
// when it is behind the camera or outside the picture.
bool RevealOf(const CameraView& v, const BoundingSphere& sphere, Reveal& out) {
  const Mat4 viewProjection = v.projection * v.view;
  const Vec4 centre = viewProjection * Vec4(sphere.centre, 1.0f);
  const Vec4 edge = viewProjection * Vec4(sphere.centre + v.rotation * kUp * sphere.radius, 1.0f);
  const Vec4 front = viewProjection * Vec4(sphere.centre - v.rotation * kForward * sphere.radius, 1.0f);
  if (centre.w <= 0.0f || edge.w <= 0.0f || front.w <= 0.0f) return false;
  out.centre = PixelOf(centre, v.pixelRect);
  out.radius = glm::distance(out.centre, PixelOf(edge, v.pixelRect)) * kRevealMargin;
  out.depth = front.z / front.w * 0.5f + 0.5f;
  const Vec4& r = v.pixelRect;
  return out.centre.x + out.radius > r.x && out.centre.x - out.radius < r.x + r.z && out.centre.y + out.radius > r.y &&
         out.centre.y - out.radius < r.y + r.w;
}

// Keeps the view's reveals ordered by their distance from the picture's centre, the nearest ones
// when there are more than it takes.
void KeepNearest(CameraView& v, const Reveal& reveal) {
  const Vec2 middle{v.pixelRect.x + v.pixelRect.z * 0.5f, v.pixelRect.y + v.pixelRect.w * 0.5f};
  auto away = [&](const Reveal& r) { return glm::distance(r.centre, middle); };
  int at = v.revealCount;
  while (at > 0 && away(v.reveals[static_cast<size_t>(at - 1)]) > away(reveal)) --at;
  if (at >= kMaxReveals) return;
  const int last = std::min(v.revealCount, kMaxReveals - 1);
  for (int i = last; i > at; --i) v.reveals[static_cast<size_t>(i)] = v.reveals[static_cast<size_t>(i - 1)];
  v.reveals[static_cast<size_t>(at)] = reveal;
  v.revealCount = std::min(v.revealCount + 1, kMaxReveals);
}

}  // namespace

void RenderSystem::lateFrame(float, float alpha) {
  alpha_ = alpha;
  ++scene_->frame;
  drewFrame_ = false;
  if (!draws()) return;
  Scene& s = *scene_;
  FrameLists lists;
  lists.interfaceOnly = interfaceOnly_;
  lists.window = window_;
  lists.area = area_;
  lists.system = this;
  if (interfaceOnly_) {
    s.views.clear();
    lists.cameras = &s.views;
    stats_ = backend_->draw(lists);
    drewFrame_ = true;
    return;
  }
  collectViews();
  lists.light = LightOf(s);
  passVolumes(lists.light);
  gatherInstances();
  // Still casters found changed while gathering go into the still map in this very frame.
  if (s.stillChanged && lists.light.shadows) {
    lists.light.stillPieceCount = WrapPieces(lists.light.stillWindow, kShadowMapSize, lists.light.stillPieces);
    s.stillChanged = false;
  }
  cullPasses(lists.light);
  placeReveals();
  lists.batches = &s.batches;
  lists.instances = &s.drawn;
  lists.ranges = &s.ranges;
  lists.submitted = s.submitted;
  lists.ambient = ambient_;
  lists.resolutionScale = resolutionScale_;
  lists.cameras = &s.views;
  stats_ = backend_->draw(lists);
  drewFrame_ = true;
}

// The shadow maps' volumes first (when there are shadows), then each camera's. The still map's
// whole window finds what it may need; only the strips it draws are culled for it.
void RenderSystem::passVolumes(const LightView& light) {
  Scene& s = *scene_;
  s.volumes.clear();
  if (light.shadows) {
    s.volumes.push_back(Frustum::ofShadowCasters(light.grid.viewProjection(light.stillWindow)));
    s.volumes.push_back(Frustum::ofShadowCasters(light.moving.viewProjection));
  }
  for (const CameraView& v : s.views) s.volumes.push_back(Frustum::ofView(v.projection * v.view));
}

// Which roots some pass may see, tested once each with the sphere around all of their renderers.
void RenderSystem::findSeenRoots() {
  Scene& s = *scene_;
  for (PoseTrack& track : s.tracks) {
    track.seen = false;
    if (!track.hasBounds || track.memberCount == 0 || !detail::IsAlive(track.id)) continue;
    BoundingSphere placed = PlaceSphere(track.bounds, TrackMatrix(track, s.frame, alpha_));
    for (const Frustum& volume : s.volumes) {
      if (volume.mayContain(placed)) {
        track.seen = true;
        break;
      }
    }
  }
}

// The instances of the renderers below seen roots at their drawn placements, batch after batch,
// with their bounding spheres.
void RenderSystem::gatherInstances() {
  Scene& s = *scene_;
  if (ResolveRoots(s)) {
    RefreshBounds(s);
    GroupByRoot(s);
  }
  findSeenRoots();
  for (Batch& b : s.batches) b.count = 0;
  s.submitted = 0;
  s.seenEntries.clear();
  for (PoseTrack& track : s.tracks) {
    if (track.seen) {
      track.parts = 0;
      for (uint32_t m = track.firstMember; m < track.firstMember + track.memberCount; ++m) {
        const uint32_t i = s.members[m];
        RendererEntry& e = s.renderers[i];
        e.drawable = Rebatch(s, e);
        if (!e.drawable) {
          e.batch = -1;
          continue;
        }
        ++track.parts;
        ++s.batches[e.batch].count;
        s.seenEntries.push_back(i);
      }
    }
    s.submitted += track.parts;
  }
  const size_t total = s.seenEntries.size();
  s.instances.resize(total);
  s.bounds.resize(total);
  s.cursor.resize(s.batches.size());
  size_t first = 0;
  for (size_t i = 0; i < s.batches.size(); ++i) {
    s.batches[i].first = first;
    s.cursor[i] = static_cast<uint32_t>(first);
    first += s.batches[i].count;
  }
  for (uint32_t i : s.seenEntries) {
    RendererEntry& e = s.renderers[i];
    uint32_t slot = s.cursor[e.batch]++;
    InstanceData& out = s.instances[slot];
    out.model = s.tracks[e.track].matrix * e.belowRoot;
    out.color = e.renderer->sharedMaterial()->color();
    s.bounds[slot] = PlaceBounds(e.mesh->boundsMin(), e.mesh->boundsMax(), out.model);
  }
}

// Each piece of the still map drawn keeps its casters that may throw a shadow into it, the moving
// map its own, each camera what is in its view; a pass that is not drawn keeps nothing.
void RenderSystem::cullPasses(const LightView& light) {
  Scene& s = *scene_;
  s.drawn.clear();
  s.ranges.clear();
  for (int p = 0; p < kMaxWrapPieces; ++p) {
    if (p < light.stillPieceCount) {
      const TexelRect& piece = light.stillPieces[static_cast<size_t>(p)].grid;
      CullPass(s, Frustum::ofShadowCasters(light.grid.viewProjection(piece)), Casters::kStill);
    } else {
      s.ranges.resize(s.ranges.size() + s.batches.size());
    }
  }
  if (light.shadows) {
    CullPass(s, s.volumes[kMovingMapVolume], Casters::kMoving);
  } else {
    s.ranges.resize(s.ranges.size() + s.batches.size());
  }
  for (size_t v = light.shadows ? kMovingMapVolume + 1 : 0; v < s.volumes.size(); ++v) {
    CullPass(s, s.volumes[v], Casters::kAll);
  }
}

// Each camera's openings round the revealed objects in its picture, from their drawn bounds.
void RenderSystem::placeReveals() {
  Scene& s = *scene_;
  for (CameraView& v : s.views) v.revealCount = 0;
  for (const Revealed* r : s.revealed) {
    auto found = s.trackOf.find(&RootOf(r->transform()));
    if (found == s.trackOf.end()) continue;
    PoseTrack& track = s.tracks[found->second];
    if (!track.hasBounds || !detail::IsAlive(track.id)) continue;
    const BoundingSphere sphere = PlaceSphere(track.bounds, TrackMatrix(track, s.frame, alpha_));
    for (CameraView& v : s.views) {
      Reveal reveal;
      if (RevealOf(v, sphere, reveal)) KeepNearest(v, reveal);
    }
  }
}

void RenderSystem::collectViews() {
  Scene& s = *scene_;
  s.cameraOrder.clear();
  for (Camera* c : s.cameras) {
    if (c->isActiveAndEnabled()) s.cameraOrder.push_back(c);
  }
  std::stable_sort(s.cameraOrder.begin(), s.cameraOrder.end(),
                   [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  s.views.clear();
  for (Camera* c : s.cameraOrder) {
    Mat4 m = drawnMatrix(c->transform());
    CameraView v;
    v.camera = c;
    v.position = Vec3(m[3]);
    v.rotation = glm::normalize(
        glm::quat_cast(glm::mat3(glm::normalize(Vec3(m[0])), glm::normalize(Vec3(m[1])), glm::normalize(Vec3(m[2])))));
    v.view = Camera::viewMatrix(v.position, v.rotation);
    v.projection = c->projectionMatrix();
    v.pixelRect = c->pixelRect();
    s.views.push_back(v);
  }
}

}  // namespace engine
