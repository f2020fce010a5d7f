#pragma once
// Internal to the render layer: what is registered, the poses of moving objects and one frame's
// draw lists.
#include <array>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/detail/Frustum.h"
#include "engine/render/detail/ShadowCamera.h"

namespace engine {

/// Per instance: model matrix and colour, as the instanced shaders read them.
struct InstanceData {
  Mat4 model;
  Vec4 color;
};

/// Renderers of one mesh and texture, drawn with one instanced call per pass.
struct Batch {
  MeshPtr mesh;
  TexturePtr texture;
  bool unlit = false;
  bool castShadows = true;
  bool cutsAway = false;
  bool still = false;
  size_t first = 0;  // into Scene::instances
  size_t count = 0;
};

/// The instances of one batch that one pass draws: a range of FrameLists::instances.
struct DrawRange {
  size_t first = 0;
  size_t count = 0;
};

/// A root object's placement at the last two physics steps.
struct PoseTrack {
  const Transform* transform = nullptr;
  ObjectId id;
  Vec3 prevPosition{0.0f}, currPosition{0.0f};
  Quat prevRotation{1.0f, 0.0f, 0.0f, 0.0f}, currRotation{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t version = 0;
  uint64_t stamp = 0;  // frame the matrix was made for
  Mat4 matrix{1.0f};
  // Around every renderer below the root, in the root's space; made again when the hierarchy
  // changes below the root or renderers come, go or change mesh.
  BoundingSphere bounds;
  Vec3 low{0.0f}, high{0.0f};  // the box `bounds` is made from
  bool hasBounds = false;
  bool refresh = true;
  uint32_t belowVersion = 0;                  // the root's, when `bounds` were made
  bool seen = false;                          // some pass of this frame may see it
  uint32_t firstMember = 0, memberCount = 0;  // its renderers in Scene::members
  int parts = 0;                              // of them, those with something to draw
};

struct RendererEntry {
  MeshRenderer* renderer = nullptr;
  int track = -1;
  bool drawable = false;  // has a mesh and a material
  const Mesh* mesh = nullptr;
  const Texture* texture = nullptr;
  bool unlit = false;
  bool castShadows = true;
  bool cutsAway = false;
  bool still = false;
  int batch = -1;
  const Transform* root = nullptr;
  ObjectId rootId;
  Mat4 belowRoot{1.0f};  // the renderer's placement in its root's space
};

/// Revealed objects a camera opens cut-away surfaces for, the ones nearest its centre first.
inline constexpr int kMaxReveals = 8;

/// Where cut-away surfaces open for one revealed object in one camera's picture.
struct Reveal {
  Vec2 centre{0.0f};  // window pixels
  float radius = 0.0f;
  float depth = 0.0f;  // window depth (0 near, 1 far) of the object's side nearest the camera
};

struct CameraView {
  const Camera* camera = nullptr;
  Mat4 view{1.0f};
  Mat4 projection{1.0f};
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec4 pixelRect{0.0f};
  std::array<Reveal, kMaxReveals> reveals;
  int revealCount = 0;
};

/// The sun's two shadow maps: the still one holds the still casters' shadows in a window of the
/// light's grid that follows the view, drawing only the strips that come into it; the moving one,
/// round the view, is drawn every frame with the rest.
struct LightView {
  Vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
  Vec3 color{1.0f};
  bool shadows = false;
  ShadowGrid grid;
  TexelRect stillWindow;  // of the grid, held by the still map after this frame
  // The grid texels the still map draws this frame, cut where the map wraps round.
  std::array<WrappedPiece, kMaxWrapPieces> stillPieces;
  int stillPieceCount = 0;
  MovingSquare moving;  // the map the camera passes look up
};

struct RenderSystem::Scene {
  std::vector<RendererEntry> renderers;
  std::vector<Camera*> cameras;
  std::vector<Light*> lights;
  std::vector<ParticleSystem*> particles;
  std::vector<TrailRenderer*> trails;
  std::vector<TextMesh*> texts;
  std::vector<Revealed*> revealed;
  std::vector<PoseTrack> tracks;
  std::unordered_map<const Transform*, int> trackOf;
  std::vector<Batch> batches;
  std::vector<InstanceData> instances;  // every instance of the frame, batch after batch
  std::vector<BoundingSphere> bounds;   // of each of `instances`
  std::vector<InstanceData> drawn;      // what each pass sees, pass after pass
  std::vector<DrawRange> ranges;        // per pass, one per batch
  std::vector<uint32_t> cursor;         // per batch, while filling instances
  std::vector<uint32_t> members;        // renderers (by index) grouped by their roots' tracks
  std::vector<uint32_t> seenEntries;    // renderers below the roots some pass may see
  int submitted = 0;                    // renderers with something to draw
  bool entriesMoved = true;             // renderers or tracks came or went since they were grouped
  std::vector<Frustum> volumes;         // of this frame's passes
  std::vector<Camera*> cameraOrder;
  std::vector<CameraView> views;
  uint64_t frame = 0;
  // Where the still shadow map's window is, and for which light; whether a still caster came,
  // went or changed since it was drawn.
  bool stillChanged = false;
  StillWindow stillWindow;
  Vec3 stillDirection{0.0f};
  float stillDistance = 0.0f;
};

/// The passes of a frame, in the order of FrameLists::ranges.
inline constexpr int kStillShadowPass = 0;  // one pass for each of LightView::stillPieces
inline constexpr int kMovingShadowPass = kStillShadowPass + kMaxWrapPieces;
inline constexpr int kFirstCameraPass = kMovingShadowPass + 1;

/// One frame, as the backend draws it: the two shadow maps' passes, then camera i's pass
/// kFirstCameraPass + i.
struct FrameLists {
  const std::vector<Batch>* batches = nullptr;
  const std::vector<InstanceData>* instances = nullptr;
  const std::vector<DrawRange>* ranges = nullptr;  // pass p, batch b at p * batches->size() + b
  int submitted = 0;                               // instances before culling
  const std::vector<CameraView>* cameras = nullptr;
  LightView light;
  Vec3 ambient{0.0f};
  float resolutionScale = 1.0f;  // of the cameras' pictures, against the window
  RenderSystem* system = nullptr;
  /// Only the overlay, over what the window already shows.
  bool interfaceOnly = false;
  /// Where the screen goes in the window (x, y, width, height in pixels); empty: the whole window.
  Vec2 window{0.0f};
  Vec4 area{0.0f};
};

class RenderSystem::Backend {
 public:
  virtual ~Backend() = default;
  /// Whether the frame's draw lists are wanted at all.
  virtual bool draws() const = 0;
  /// Draws the frame; returns the figures.
  virtual RenderStats draw(const FrameLists& frame) = 0;
};

std::unique_ptr<RenderSystem::Backend> CreateGlBackend();

}  // namespace engine
