/*
 * Keeps the lists of active canvases and animators, routes pointers to elements and turns the
 * canvases into overlay quads. One depth-first walk, parents before children, gives the drawing
 * order; raycast reads the same order backwards, so what is drawn last is hit first. A press is
 * remembered by pointer id, and its moves and release go to the element that took it, wherever the
 * pointer is by then. frame advances the animators, whose alpha the walk multiplies into the quads
 * that lateFrame draws.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/detail/CanvasDraw.h"
#include "engine/ui/detail/WorldText.h"

namespace engine {

// A pointer that is down on an element. feedPointer keeps at most one entry per pointer id, from
// the press until the release or a scene unload.
struct UiSystem::Press {
  int pointerId;
  Ref<GameObject> target;  // empty once the pressed element is destroyed
};

namespace {

bool HasHandler(const GameObject& object) {
  for (const auto& c : object.components()) {
    // The same test as in Deliver: an element whose handlers are all switched off is passed over,
    // and the press climbs to its parent.
    if (c->isActiveAndEnabled() && ComponentCast<PointerHandler>(c.get())) return true;
  }
  return false;
}

// The pressed element itself, or the nearest parent that reacts to the pointer.
GameObject* HandlerObject(GameObject& hit) {
  for (Transform* t = &hit.transform(); t; t = t->parent()) {
    if (HasHandler(t->gameObject())) return &t->gameObject();
  }
  return nullptr;
}

// Calls every active pointer handler on the object, not just the first. The state is tested right
// before each call, so a handler switched off by an earlier one is skipped.
template <class Call>
void Deliver(GameObject& object, Call call) {
  for (const auto& c : object.components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = ComponentCast<PointerHandler>(c.get())) call(*h);
  }
}

// Outline copies go first, so the graphic itself lands on top of them.
void AppendOutlined(Graphic& g, float alpha, std::vector<UiQuad>& out) {
  const size_t first = out.size();
  g.buildQuads(out, alpha);
  const Outline* outline = g.gameObject().getComponent<Outline>();
  const RectTransform* rt = g.gameObject().getComponent<RectTransform>();
  // No outline to add, or no quads to copy: the graphic's own quads stay as they are.
  if (!outline || !outline->isActiveAndEnabled() || !rt || out.size() == first) return;
  // Only the linear part is used, because the distance is an offset: it scales and rotates with
  // the element but must not be translated.
  const glm::mat2 toScreen = rt->localToScreen().linear;
  const Vec2 d = outline->effectDistance;
  const Vec2 shifts[4] = {toScreen * Vec2(d.x, d.y), toScreen * Vec2(d.x, -d.y), toScreen * Vec2(-d.x, d.y),
                          toScreen * Vec2(-d.x, -d.y)};
  const size_t count = out.size() - first;
  // Opens room for four blocks of copies before the graphic's quads. With first 10 and count 2 the
  // copies fill 10 to 17 and the originals move to 18 and 19, which is why they are read from
  // first + count * 4.
  out.insert(out.begin() + static_cast<std::ptrdiff_t>(first), count * 4, UiQuad{});
  for (size_t s = 0; s < 4; ++s) {
    for (size_t i = 0; i < count; ++i) {
      UiQuad q = out[first + count * 4 + i];
      for (Vec2& c : q.corners) c += shifts[s];
      // The outline's colour replaces the quad's, but the alphas multiply, so a half-clear graphic
      // gets an outline half as strong.
      q.color = {outline->effectColor.r, outline->effectColor.g, outline->effectColor.b,
                 outline->effectColor.a * q.color.a};
      out[first + s * count + i] = q;
    }
  }
}

// Climbs the parents from inner; an object also counts as within itself.
bool Within(const GameObject& inner, const GameObject& outer) {
  for (const Transform* t = &inner.transform(); t; t = t->parent()) {
    if (&t->gameObject() == &outer) return true;
  }
  return false;
}

// An inactive object cuts off its whole subtree. alpha is passed by value, so an animator fades
// its own subtree and not its siblings: 0.5 on a parent and 0.5 on its child give the child 0.25.
template <class F>
void Walk(GameObject& object, float alpha, F& visit) {
  if (!object.activeInHierarchy()) return;
  if (const Animator* a = object.getComponent<Animator>(); a && a->isActiveAndEnabled()) alpha *= a->alpha();
  visit(object, alpha);
  const Transform& t = object.transform();
  for (size_t i = 0; i < t.childCount(); ++i) Walk(t.child(i).gameObject(), alpha, visit);
}

}  // namespace

// The UI's fonts also make the pictures of the text meshes in the world.
UiSystem::UiSystem() { setTextRasterizer(detail::RasteriseWorldText); }
// Defined here because the header only declares Press, and destroying the vector of presses needs
// the complete type.
UiSystem::~UiSystem() = default;

UiSystem* UiSystem::current() { return Engine::exists() ? Engine::current().system<UiSystem>() : nullptr; }

void UiSystem::add(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) != canvases_.end()) return;
  canvases_.push_back(&canvas);
  // Stable, so canvases with an equal sortOrder stay in the order they were added.
  std::stable_sort(canvases_.begin(), canvases_.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
}
void UiSystem::remove(Canvas& canvas) {
  std::erase(canvases_, &canvas);
  // If this was the one canvas shown, only_ becomes empty and canvases() returns the full list
  // again.
  std::erase(only_, &canvas);
}

void UiSystem::showOnly(Canvas* canvas) {
  only_.clear();
  if (canvas) only_.push_back(canvas);
}
void UiSystem::add(Animator& animator) {
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}
void UiSystem::remove(Animator& animator) { std::erase(animators_, &animator); }

void UiSystem::collect(const Canvas& canvas, std::vector<Graphic*>& out) const {
  auto visit = [&out](GameObject& object, float) {
    for (const auto& c : object.components()) {
      // enabled() is enough here, since Walk has already left out inactive objects.
      if (auto* g = ComponentCast<Graphic>(c.get()); g && g->enabled()) out.push_back(g);
    }
  };
  Walk(canvas.gameObject(), 1.0f, visit);
}

Graphic* UiSystem::raycast(Vec2 screen) const {
  scratch_.clear();
  for (const Canvas* canvas : canvases()) collect(*canvas, scratch_);
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it) {
    Graphic* g = *it;
    const RectTransform* rt = g->gameObject().getComponent<RectTransform>();
    // A graphic that is no raycast target is looked through, and the search goes on below it.
    if (g->raycastTarget && rt && rt->containsScreenPoint(screen)) return g;
  }
  return nullptr;
}

bool UiSystem::covered(const GameObject& element, Vec2 screen) const {
  bool passed = false;
  bool hit = false;
  auto visit = [&](GameObject& object, float) {
    if (&object == &element) passed = true;
    // passed carries over from one canvas to the next, so canvases after the element's count in
    // full and earlier ones not at all. An element the walk never reaches leaves the result false.
    if (hit || !passed || Within(object, element)) return;
    for (const auto& c : object.components()) {
      const auto* g = ComponentCast<Graphic>(c.get());
      if (!g || !g->enabled() || !g->raycastTarget) continue;
      const RectTransform* rt = object.getComponent<RectTransform>();
      if (rt && rt->containsScreenPoint(screen)) hit = true;
    }
  };
  for (const Canvas* canvas : canvases_) Walk(canvas->gameObject(), 1.0f, visit);
  return hit;
}

void UiSystem::feedPointer(int pointerId, Vec2 screen, PointerPhase phase) {
  const PointerEvent event{screen, pointerId, nullptr};
  auto held = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.pointerId == pointerId; });
  if (phase == PointerPhase::Down) {
    // A press whose release never came ends before the new one starts.
    if (held != presses_.end()) feedPointer(pointerId, screen, PointerPhase::Up);
    Graphic* hit = raycast(screen);
    GameObject* target = hit ? HandlerObject(hit->gameObject()) : nullptr;
    if (!target) return;
    presses_.push_back({pointerId, Ref<GameObject>(target)});
    Deliver(*target, [&](PointerHandler& h) { h.OnPointerDown(event); });
    return;
  }
  // A press that found no handler left no entry, so its moves and release end here.
  if (held == presses_.end()) return;
  GameObject* target = held->target.get();
  // The erase invalidates held, so the target is read before it. The entry goes even when the
  // target has been destroyed.
  if (phase == PointerPhase::Up) presses_.erase(held);
  if (!target) return;
  if (phase == PointerPhase::Move) {
    Deliver(*target, [&](PointerHandler& h) { h.OnDrag(event); });
  } else {
    Deliver(*target, [&](PointerHandler& h) { h.OnPointerUp(event); });
  }
}

// The returned vector is reused: its contents hold until the next call.
const std::vector<UiQuad>& UiSystem::buildQuads() {
  quads_.clear();
  for (const Canvas* canvas : canvases()) {
    auto visit = [this](GameObject& object, float alpha) {
      for (const auto& c : object.components()) {
        if (auto* g = ComponentCast<Graphic>(c.get()); g && g->enabled()) AppendOutlined(*g, alpha, quads_);
      }
    };
    Walk(canvas->gameObject(), 1.0f, visit);
  }
  focus_.appendRing(quads_);
  return quads_;
}

void UiSystem::unscaledFrame(float realDelta) { focus_.update(realDelta); }

void UiSystem::frame(float dt) {
  for (Animator* a : animators_) a->advance(dt);
}

// Where nothing draws pictures (headless runs), laying out and rasterising the overlay is wasted.
void UiSystem::lateFrame(float, float) {
  // Runs before the renderer test, so the focus settles in headless runs too.
  focus_.settle();
  const RenderSystem* renderer = Engine::current().system<RenderSystem>();
  if (renderer && renderer->draws()) detail::DrawQuads(buildQuads());
}

void UiSystem::sceneUnloaded() {
  // A finger still down across the change has no entry any more, so its moves and release do
  // nothing.
  presses_.clear();
  focus_.clear();
}

}  // namespace engine
