// The OpenGL form of the renderer: instanced meshes with a shadow map, then sprites and overlay.
#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/detail/Gpu.h"
#include "engine/render/detail/Scene.h"
#include "engine/render/detail/Shaders.h"
#include "engine/render/detail/ShadowCamera.h"
#include "engine/render/detail/Sprites.h"

namespace engine {

namespace {

constexpr const char* kVersion = "#version 330 core\n";
// The GL context is the window's, one at a time in the process, and every engine that draws draws
// into it: its number tells a texture or mesh whether its upload is still there. The backends on it
// share the number, so one engine's renderer going away leaves another's uploads in place; a number
// is never given twice, so nothing takes a later context's uploads for its own.
uint32_t gContext = 0;  // the live context's number, 0 while no backend is live
int gLiveBackends = 0;
uint32_t gContextsMade = 0;

// Where the screen goes in the window: the area given, or the whole window.
Vec4 ScreenArea(const FrameLists& frame) {
  if (frame.area.z > 0.0f && frame.area.w > 0.0f) return frame.area;
  return {0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// A rectangle of the screen's pixels, in the window's pixels once the screen sits in `area`.
Vec4 InArea(Vec4 rect, Vec4 area) {
  const float sx = area.z / static_cast<float>(Screen::width());
  const float sy = area.w / static_cast<float>(Screen::height());
  return {area.x + rect.x * sx, area.y + rect.y * sy, rect.z * sx, rect.w * sy};
}

// The square of window pixels round one opening, within the camera's rectangle; empty when off it.
Vec4 OpeningSquare(Vec4 opening, Vec4 viewport) {
  const float left = std::max(std::floor(opening.x - opening.z), viewport.x);
  const float bottom = std::max(std::floor(opening.y - opening.z), viewport.y);
  const float right = std::min(std::ceil(opening.x + opening.z), viewport.x + viewport.z);
  const float top = std::min(std::ceil(opening.y + opening.z), viewport.y + viewport.w);
  return {left, bottom, std::max(right - left, 0.0f), std::max(top - bottom, 0.0f)};
}

float Area(Vec4 r) { return r.z * r.w; }

Vec4 Enclosing(Vec4 a, Vec4 b) {
  const float left = std::min(a.x, b.x), bottom = std::min(a.y, b.y);
  return {left, bottom, std::max(a.x + a.z, b.x + b.z) - left, std::max(a.y + a.w, b.y + b.w) - bottom};
}

// Squares that overlap so far that the rectangle round both is no larger than the two are become
// that rectangle: the buildings then go through the driver once for both, and no more pixels take
// the program that can open than before. Returns how many are left.
int MergeOverlapping(std::array<Vec4, kMaxReveals>& squares, int count) {
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      const Vec4 both = Enclosing(squares[static_cast<size_t>(i)], squares[static_cast<size_t>(j)]);
      if (Area(both) > Area(squares[static_cast<size_t>(i)]) + Area(squares[static_cast<size_t>(j)])) continue;
      squares[static_cast<size_t>(i)] = both;
      squares[static_cast<size_t>(j)] = squares[static_cast<size_t>(--count)];
      j = i;  // the grown rectangle may now take in one it passed
    }
  }
  return count;
}

void Scissor(Vec4 r) {
  glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.z), static_cast<GLsizei>(r.w));
}

GLuint Compile(GLenum kind, const char* defines, const char* body) {
  GLuint s = glCreateShader(kind);
  const char* parts[] = {kVersion, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    LogWarning(std::string("shader does not compile: ") + log);
  }
  return s;
}

struct Program {
  GLuint id = 0;
  void build(const char* vertex, const char* fragment, const char* defines = "") {
    GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertex);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, fragment);
    id = glCreateProgram();
    glAttachShader(id, vs);
    glAttachShader(id, fs);
    glLinkProgram(id);
    glDeleteShader(vs);
    glDeleteShader(fs);
  }
  // Each location is asked for once: with the driver on its own thread, every question waits for
  // it to catch up with all the commands before.
  GLint at(const char* name) const {
    for (const auto& [known, location] : locations) {
      if (std::strcmp(known, name) == 0) return location;
    }
    GLint location = glGetUniformLocation(id, name);
    locations.emplace_back(name, location);
    return location;
  }
  mutable std::vector<std::pair<const char*, GLint>> locations;  // names are string literals
};

static_assert(kMaxReveals == 8, "the mesh shader holds eight openings (uReveals)");

void SetMatrix(GLint location, const Mat4& m) { glUniformMatrix4fv(location, 1, GL_FALSE, &m[0][0]); }

// A frame's stream of instances or sprites into the bound buffer. Mesa's driver thread carries an
// upload of a few kilobytes in its command queue, but a larger one makes this thread wait until the
// driver has done everything before it, so the stream goes up in pieces into fresh storage.
void StreamTo(GLenum target, const void* data, size_t bytes) {
  constexpr size_t kPiece = 4096;
  glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
  const auto* from = static_cast<const unsigned char*>(data);
  for (size_t offset = 0; offset < bytes; offset += kPiece) {
    glBufferSubData(target, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(std::min(kPiece, bytes - offset)),
                    from + offset);
  }
}

void Upload(Texture& t) {
  if (t.gpuContext != gContext) {
    t.gpuHandle = 0;
    t.gpuContext = gContext;
  }
  if (t.gpuHandle && t.gpuVersion == t.version()) return;
  if (!t.gpuHandle) glGenTextures(1, &t.gpuHandle);
  glBindTexture(GL_TEXTURE_2D, t.gpuHandle);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels().data());
  GLint filter = t.smooth() ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  t.gpuVersion = t.version();
}

void BindTexture(const Texture* t) {
  auto& texture = const_cast<Texture&>(*t);  // the GPU copy is a cache of the pixels
  Upload(texture);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture.gpuHandle);
}

void VertexAttrib(GLuint location, GLint size, size_t stride, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                        reinterpret_cast<const void*>(offset));
}

// A depth texture the camera passes compare against, and the framebuffer that draws into it.
// Sixteen bits hold the light's depth range to about four centimetres, far finer than the
// shadows' bias, in half the memory.
struct ShadowMap {
  GLuint fbo = 0, texture = 0;
  int size = 0;
  void create(int texels) {
    size = texels;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Beyond the map nothing is known to block the light: its outermost texels stay at the far
    // depth (see `inner`), and lookups past them take theirs. A border colour would do the same,
    // but on a software renderer it makes every lookup dearer, and OpenGL ES 3.0 has none.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, size, size);
  }
  /// Keeps what is drawn into the map off its outermost texels, which stay at the far depth they
  /// were cleared to.
  void inner() const {
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, size - 2, size - 2);
  }
  void destroy() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &texture);
  }
};

// Whether a batch's surfaces take their texture's pixels; most are flat colours on plain white.
bool Textured(const Batch& b) { return b.texture.get() != Texture::white().get(); }

// The cameras' picture at a lower resolution than the window's, scaled up to it when done.
struct Offscreen {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;
  void fit(int w, int h) {
    if (w == width && h == height) return;
    destroy();
    width = w;
    height = h;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
  }
  void destroy() {
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &depth);
    glDeleteTextures(1, &color);
    fbo = color = depth = 0;
    width = height = 0;
  }
};

class GlBackend : public RenderSystem::Backend {
 public:
  GlBackend();
  ~GlBackend() override;
  bool draws() const override { return true; }
  RenderStats draw(const FrameLists& frame) override;

 private:
  // A camera pass's program, with the number of the pass whose uniforms it holds.
  struct MeshProgram : Program {
    uint64_t pass = 0;
  };

  void upload(Mesh& mesh);
  void drawBatch(const Batch& b, const DrawRange& range, const Program* program, PassStats& figures);
  void drawCameraBatch(const Batch& b, const DrawRange& range, bool cutAway);
  void drawCameraBatches(const FrameLists& frame, int camera, const CameraView& view);
  void drawOpenings(const std::vector<Batch>& batches, const DrawRange* ranges);
  void markOpenings(const CameraView& view);
  Vec4 openingAt(const CameraView& view, int r) const;
  const MeshProgram& meshProgram(bool textured, bool cutAway);
  void setCameraUniforms(MeshProgram& program, bool cutAway);
  void shadowPass(const FrameLists& frame);
  void copyStillSquare(const MovingSquare& square);
  void drawCasters(const FrameLists& frame, int pass, const Mat4& lightViewProjection);
  void drawWorld(const FrameLists& frame, Vec4 area);
  void drawOverlay(Vec4 area);
  void cameraPass(const FrameLists& frame, int camera, Vec4 target);
  void drawSprites(const Mat4& viewProjection);

  // Built when first wanted, at [textured + 2 * cutAway]: the plain ones serve most surfaces, and
  // a program that never draws would only take memory.
  std::array<MeshProgram, 4> meshPrograms_;
  const Program* current_ = nullptr;   // the mesh program in use in this camera pass
  uint64_t pass_ = 0;                  // the camera pass's number, counting from the first
  const FrameLists* frame_ = nullptr;  // what this camera pass draws
  const CameraView* view_ = nullptr;
  Mat4 viewProjection_{1.0f};
  Program depth_, sprite_;
  GLuint instanceBuffer_ = 0;
  ShadowMap still_, moving_;
  Offscreen offscreen_;
  Vec4 target_{};                            // where this frame's camera pictures go in the framebuffer drawn into
  Vec4 viewport_{};                          // this camera's rectangle of it
  std::array<Vec4, kMaxReveals> squares_{};  // the squares round its openings, marked in the stencil
  int squareCount_ = 0;
  bool stencil_ = false;  // whether the window's framebuffer has a stencil to mark the openings in
  GLuint spriteVao_ = 0, spriteBuffer_ = 0;
  SpriteList sprites_;
  RenderStats stats_;
};

GlBackend::GlBackend() {
  depth_.build(detail::kDepthVertex, detail::kDepthFragment);
  sprite_.build(detail::kSpriteVertex, detail::kSpriteFragment);
  glGenBuffers(1, &instanceBuffer_);

  still_.create(kShadowMapSize);
  moving_.create(kMovingMapSize);

  glGenVertexArrays(1, &spriteVao_);
  glGenBuffers(1, &spriteBuffer_);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  VertexAttrib(0, 3, sizeof(SpriteVertex), offsetof(SpriteVertex, position));
  VertexAttrib(2, 2, sizeof(SpriteVertex), offsetof(SpriteVertex, uv));
  VertexAttrib(3, 4, sizeof(SpriteVertex), offsetof(SpriteVertex, color));
  glBindVertexArray(0);
  GLint stencilBits = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                        &stencilBits);
  stencil_ = stencilBits > 0;
  if (gLiveBackends++ == 0) gContext = ++gContextsMade;
}

GlBackend::~GlBackend() {
  for (const MeshProgram& p : meshPrograms_) {
    if (p.id) glDeleteProgram(p.id);
  }
  glDeleteProgram(depth_.id);
  glDeleteProgram(sprite_.id);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &spriteBuffer_);
  glDeleteVertexArrays(1, &spriteVao_);
  still_.destroy();
  moving_.destroy();
  offscreen_.destroy();
  if (--gLiveBackends == 0) gContext = 0;
}

void GlBackend::upload(Mesh& m) {
  if (m.gpuContext == gContext && m.gpuVertexArray) return;
  m.gpuContext = gContext;
  glGenVertexArrays(1, &m.gpuVertexArray);
  glGenBuffers(2, m.gpuBuffers);
  glBindVertexArray(m.gpuVertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, m.gpuBuffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices().size() * sizeof(Vertex)), m.vertices().data(),
               GL_STATIC_DRAW);
  VertexAttrib(0, 3, sizeof(Vertex), offsetof(Vertex, position));
  VertexAttrib(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
  VertexAttrib(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
  VertexAttrib(3, 4, sizeof(Vertex), offsetof(Vertex, color));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.gpuBuffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices().size() * sizeof(uint32_t)),
               m.indices().data(), GL_STATIC_DRAW);
  for (GLuint loc = 4; loc <= 8; ++loc) {
    glEnableVertexAttribArray(loc);
    glVertexAttribDivisor(loc, 1);
  }
}

// `program`: the camera pass's program, whose per-batch uniforms are set; nullptr in the shadow pass.
void GlBackend::drawBatch(const Batch& b, const DrawRange& range, const Program* program, PassStats& figures) {
  if (range.count == 0) return;
  upload(*b.mesh);
  glBindVertexArray(b.mesh->gpuVertexArray);
  // The instance attributes take the buffer bound when they are pointed; a mesh that went up
  // just now left its own vertex buffer bound, and every batch after it would read its
  // placements from there.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  // No base instance in GL 3.3 / ES 3: point the instance attributes at this range.
  size_t base = range.first * sizeof(InstanceData);
  for (GLuint col = 0; col < 4; ++col) {
    glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          reinterpret_cast<const void*>(base + col * sizeof(Vec4)));
  }
  glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                        reinterpret_cast<const void*>(base + offsetof(InstanceData, color)));
  if (program) {
    if (Textured(b)) BindTexture(b.texture.get());
    glUniform1f(program->at("uUnlit"), b.unlit ? 1.0f : 0.0f);
  }
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.mesh->indices().size()), GL_UNSIGNED_INT, nullptr,
                          static_cast<GLsizei>(range.count));
  ++stats_.drawCalls;
  ++figures.drawCalls;
  figures.instances += static_cast<int>(range.count);
}

// The cut-away batches first: they are the city's tall parts, and the ground and cars they hide
// then fail the depth test before they are shaded. Only they, and only inside the squares round
// what is revealed, take the program that can open them: a program that can discard leaves the
// depth test until after it has run, which on a software renderer shades every hidden pixel too.
void GlBackend::drawCameraBatches(const FrameLists& frame, int camera, const CameraView& view) {
  const std::vector<Batch>& batches = *frame.batches;
  const DrawRange* ranges = frame.ranges->data() + static_cast<size_t>(kFirstCameraPass + camera) * batches.size();
  const bool openings = view.revealCount > 0;
  const bool marked = openings && stencil_;
  if (marked) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  }
  for (size_t i = 0; i < batches.size(); ++i) {
    if (batches[i].cutsAway) drawCameraBatch(batches[i], ranges[i], openings && !marked);
  }
  if (marked) {
    glDisable(GL_STENCIL_TEST);
    drawOpenings(batches, ranges);
  }
  for (size_t i = 0; i < batches.size(); ++i) {
    if (!batches[i].cutsAway) drawCameraBatch(batches[i], ranges[i], false);
  }
}

void GlBackend::drawCameraBatch(const Batch& b, const DrawRange& range, bool cutAway) {
  if (range.count == 0) return;
  drawBatch(b, range, &meshProgram(Textured(b), cutAway), stats_.cameraPasses);
}

// The squares round the openings, each drawn on its own: where two still overlap, the second draw
// finds the same surfaces already there and leaves them.
void GlBackend::drawOpenings(const std::vector<Batch>& batches, const DrawRange* ranges) {
  for (int q = 0; q < squareCount_; ++q) {
    Scissor(squares_[static_cast<size_t>(q)]);
    for (size_t i = 0; i < batches.size(); ++i) {
      if (batches[i].cutsAway) drawCameraBatch(batches[i], ranges[i], true);
    }
  }
  Scissor(viewport_);
}

// Finds the squares round the openings and marks them in the stencil, so the surfaces outside
// them are drawn by the program that cannot open.
void GlBackend::markOpenings(const CameraView& view) {
  squareCount_ = 0;
  for (int r = 0; r < view.revealCount; ++r) {
    const Vec4 square = OpeningSquare(openingAt(view, r), viewport_);
    if (square.z > 0.0f && square.w > 0.0f) squares_[static_cast<size_t>(squareCount_++)] = square;
  }
  squareCount_ = MergeOverlapping(squares_, squareCount_);
  glClearStencil(1);
  for (int q = 0; q < squareCount_; ++q) {
    Scissor(squares_[static_cast<size_t>(q)]);
    glClear(GL_STENCIL_BUFFER_BIT);
  }
  glClearStencil(0);
  Scissor(viewport_);
}

void GlBackend::drawCasters(const FrameLists& frame, int pass, const Mat4& lightViewProjection) {
  SetMatrix(depth_.at("uLightViewProjection"), lightViewProjection);
  const std::vector<Batch>& batches = *frame.batches;
  const DrawRange* ranges = frame.ranges->data() + static_cast<size_t>(pass) * batches.size();
  for (size_t i = 0; i < batches.size(); ++i) drawBatch(batches[i], ranges[i], nullptr, stats_.shadowPass);
}

// The strips of still casters that came into the still map's window, then the moving map: the
// still map's square round the view copied as it is, with what moves drawn over it.
void GlBackend::shadowPass(const FrameLists& frame) {
  // A face turned from the light is never the nearest to it: the map is the same without them.
  glEnable(GL_CULL_FACE);
  // The overlay leaves the depth test off, and without it no depth is written.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // A quarter step of sixteen bits over the light's whole depth range is about a centimetre.
  glPolygonOffset(1.5f, 0.25f);
  glUseProgram(depth_.id);
  const LightView& light = frame.light;
  if (light.stillPieceCount > 0) {
    still_.bind();
    glEnable(GL_SCISSOR_TEST);
    for (int p = 0; p < light.stillPieceCount; ++p) {
      const WrappedPiece& piece = light.stillPieces[static_cast<size_t>(p)];
      const TexelRect at = piece.inMap();
      glScissor(at.corner.x, at.corner.y, at.size.x, at.size.y);
      glClear(GL_DEPTH_BUFFER_BIT);
      const TexelRect wholeMap{piece.period, glm::ivec2{kShadowMapSize}};
      drawCasters(frame, kStillShadowPass + p, light.grid.viewProjection(wholeMap));
    }
  }
  // A blit, too, keeps within the scissor, and a scissored one is drawn texel by texel.
  glDisable(GL_SCISSOR_TEST);
  copyStillSquare(light.moving);
  moving_.bind();
  moving_.inner();
  drawCasters(frame, kMovingShadowPass, light.moving.viewProjection);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The moving square's texels of the still map into the moving map, in a piece for each part on
// either side of where the still map wraps; all but the outermost, which stay at the far depth.
void GlBackend::copyStillSquare(const MovingSquare& square) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, still_.fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, moving_.fbo);
  std::array<WrappedPiece, kMaxWrapPieces> pieces;
  const TexelRect inner{square.corner + 1, glm::ivec2{kMovingMapSize - 2}};
  const int count = WrapPieces(inner, kShadowMapSize, pieces);
  for (int p = 0; p < count; ++p) {
    const TexelRect from = pieces[static_cast<size_t>(p)].inMap();
    const glm::ivec2 to = pieces[static_cast<size_t>(p)].grid.corner - square.corner;
    glBlitFramebuffer(from.corner.x, from.corner.y, from.corner.x + from.size.x, from.corner.y + from.size.y, to.x,
                      to.y, to.x + from.size.x, to.y + from.size.y, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
  }
}

// The program for surfaces with or without a texture, closed or able to open, in use and holding
// this camera pass's uniforms.
const GlBackend::MeshProgram& GlBackend::meshProgram(bool textured, bool cutAway) {
  MeshProgram& program = meshPrograms_[static_cast<size_t>(textured) + 2 * static_cast<size_t>(cutAway)];
  if (!program.id) {
    const std::string defines =
        std::string(textured ? "#define TEXTURED\n" : "") + (cutAway ? "#define CUT_AWAY\n" : "");
    program.build(detail::kMeshVertex, detail::kMeshFragment, defines.c_str());
  }
  if (current_ != &program) {
    glUseProgram(program.id);
    current_ = &program;
  }
  if (program.pass != pass_) setCameraUniforms(program, cutAway);
  return program;
}

// Uniforms live in each program: each one the pass uses gets the pass's.
void GlBackend::setCameraUniforms(MeshProgram& program, bool cutAway) {
  program.pass = pass_;
  const FrameLists& frame = *frame_;
  const CameraView& view = *view_;
  SetMatrix(program.at("uViewProjection"), viewProjection_);
  SetMatrix(program.at("uShadowViewProjection"), frame.light.moving.viewProjection);
  glUniform3fv(program.at("uLightDirection"), 1, &frame.light.direction[0]);
  glUniform3fv(program.at("uLightColor"), 1, &frame.light.color[0]);
  glUniform3fv(program.at("uAmbient"), 1, &frame.ambient[0]);
  glUniform1f(program.at("uShadows"), frame.light.shadows ? 1.0f : 0.0f);
  glUniform1i(program.at("uTexture"), 0);
  glUniform1i(program.at("uShadowMap"), 1);
  if (!cutAway) return;
  Vec4 reveals[kMaxReveals];
  for (int i = 0; i < view.revealCount; ++i) {
    const Vec4 opening = openingAt(view, i);
    reveals[i] = {opening.x, opening.y, opening.z, view.reveals[static_cast<size_t>(i)].depth};
  }
  glUniform1i(program.at("uRevealCount"), view.revealCount);
  glUniform4fv(program.at("uReveals"), view.revealCount, &reveals[0][0]);
}

// An opening's circle in the framebuffer's pixels: centre and radius (x, y, z).
Vec4 GlBackend::openingAt(const CameraView& view, int r) const {
  const Reveal& reveal = view.reveals[static_cast<size_t>(r)];
  return InArea({reveal.centre.x, reveal.centre.y, reveal.radius, reveal.radius}, target_);
}

void GlBackend::cameraPass(const FrameLists& frame, int camera, Vec4 target) {
  target_ = target;
  const CameraView& view = (*frame.cameras)[static_cast<size_t>(camera)];
  const Vec4 placed = InArea(view.pixelRect, target);
  auto x = static_cast<GLint>(placed.x);
  auto y = static_cast<GLint>(placed.y);
  auto w = static_cast<GLsizei>(placed.z);
  auto h = static_cast<GLsizei>(placed.w);
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  viewport_ = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  Scissor(viewport_);
  Vec4 bg = view.camera->backgroundColor();
  glClearColor(bg.r, bg.g, bg.b, bg.a);
  glDepthMask(GL_TRUE);
  const bool marks = view.revealCount > 0 && stencil_;
  glClear(GL_DEPTH_BUFFER_BIT | (marks ? GL_STENCIL_BUFFER_BIT : 0u) |
          (view.camera->clearsColor() ? GL_COLOR_BUFFER_BIT : 0u));
  if (marks) markOpenings(view);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);

  const Mat4 viewProjection = view.projection * view.view;
  ++pass_;
  frame_ = &frame;
  view_ = &view;
  viewProjection_ = viewProjection;
  current_ = nullptr;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, moving_.texture);
  drawCameraBatches(frame, camera, view);

  sprites_.clear();
  sprites_.gatherWorld(*frame.system, view);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawSprites(viewProjection);
  glDepthMask(GL_TRUE);
}

void GlBackend::drawSprites(const Mat4& viewProjection) {
  if (sprites_.runs().empty()) return;
  glUseProgram(sprite_.id);
  SetMatrix(sprite_.at("uViewProjection"), viewProjection);
  glUniform1i(sprite_.at("uTexture"), 0);
  glBindVertexArray(spriteVao_);
  glBindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  const auto& v = sprites_.vertices();
  StreamTo(GL_ARRAY_BUFFER, v.data(), v.size() * sizeof(SpriteVertex));
  for (const SpriteRun& run : sprites_.runs()) {
    BindTexture(run.texture);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++stats_.drawCalls;
  }
}

RenderStats GlBackend::draw(const FrameLists& frame) {
  stats_ = RenderStats{};
  const Vec4 area = ScreenArea(frame);
  if (!frame.interfaceOnly) drawWorld(frame, area);
  drawOverlay(area);
  return stats_;
}

void GlBackend::drawWorld(const FrameLists& frame, Vec4 area) {
  stats_.instances = frame.submitted;
  stats_.cameras = static_cast<int>(frame.cameras->size());
  // Faces are wound clockwise on screen in the left-handed world.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  const auto& inst = *frame.instances;
  StreamTo(GL_ARRAY_BUFFER, inst.data(), inst.size() * sizeof(InstanceData));
  if (frame.light.shadows) shadowPass(frame);
  const bool scaled = frame.resolutionScale < 1.0f;
  const float scale = scaled ? frame.resolutionScale : 1.0f;
  const int pictureWidth = std::max(1, static_cast<int>(area.z * scale));
  const int pictureHeight = std::max(1, static_cast<int>(area.w * scale));
  if (scaled) {
    offscreen_.fit(pictureWidth, pictureHeight);
  } else if (offscreen_.fbo) {
    offscreen_.destroy();
  }
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  if (frame.area.z > 0.0f) {
    // The bars beside a screen of another shape.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(frame.window.x), static_cast<GLsizei>(frame.window.y));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  // A smaller picture is drawn from its own corner and scaled up into the area afterwards.
  const Vec4 target =
      scaled ? Vec4(0.0f, 0.0f, static_cast<float>(pictureWidth), static_cast<float>(pictureHeight)) : area;
  glBindFramebuffer(GL_FRAMEBUFFER, scaled ? offscreen_.fbo : 0);
  if (frame.cameras->empty()) {
    glViewport(static_cast<GLint>(target.x), static_cast<GLint>(target.y), static_cast<GLsizei>(target.z),
               static_cast<GLsizei>(target.w));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t i = 0; i < frame.cameras->size(); ++i) cameraPass(frame, static_cast<int>(i), target);
  if (scaled) {
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    const auto x = static_cast<GLint>(area.x);
    const auto y = static_cast<GLint>(area.y);
    glBlitFramebuffer(0, 0, pictureWidth, pictureHeight, x, y, x + static_cast<GLint>(area.z),
                      y + static_cast<GLint>(area.w), GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

void GlBackend::drawOverlay(Vec4 area) {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  auto w = static_cast<float>(Screen::width());
  auto h = static_cast<float>(Screen::height());
  glViewport(static_cast<GLint>(area.x), static_cast<GLint>(area.y), static_cast<GLsizei>(area.z),
             static_cast<GLsizei>(area.w));
  sprites_.clear();
  sprites_.gatherOverlay();
  drawSprites(glm::orthoLH_NO(0.0f, w, 0.0f, h, -1.0f, 1.0f));
  glBindVertexArray(0);
}

}  // namespace

std::unique_ptr<RenderSystem::Backend> CreateGlBackend() {
  if (epoxy_gl_version() < 33) {
    LogWarning("OpenGL 3.3 is not available; nothing will be drawn");
    return nullptr;
  }
  return std::make_unique<GlBackend>();
}

namespace detail {

uint32_t GlContext() { return gContext; }

void ReleaseTexture(unsigned handle) {
  if (gContext && handle) glDeleteTextures(1, &handle);
}

void ReleaseMesh(unsigned vertexArray, const unsigned buffers[2]) {
  if (!gContext || !vertexArray) return;
  glDeleteVertexArrays(1, &vertexArray);
  glDeleteBuffers(2, buffers);
}

}  // namespace detail

}  // namespace engine
