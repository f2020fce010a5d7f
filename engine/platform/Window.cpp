#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/detail/SdlInput.h"
#include "engine/platform/detail/WindowSize.h"

namespace engine {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool minimised = false;
  bool fullscreen = false;
  bool liveInput = true;
  SDL_Rect windowed{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 0, 0};  // where leaving full screen returns to

  ~Impl() {
    detail::ForgetWindowSize();
    detail::CloseGamepads();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // The player's hands reach the current engine; while no engine runs they reach nobody.
  bool reachesGame() const { return liveInput && Engine::exists(); }
  void refreshSize() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    detail::SetWindowSize(w, h);
    if (Engine::exists()) Screen::setSize(w, h);
  }
  // Full screen is the window made borderless and as large as its display, by hand rather than
  // through the window manager's full-screen state: without a window manager (or with one that
  // ignores the request) that state changes nothing on screen, yet the window's size would read
  // as the display's, and the frame would be drawn for a window it is not. A size the game sets
  // itself is the window's size at once, whatever a window manager does with it.
  void coverDisplay() {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_Rect display;
    if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &display) != 0) {
      LogWarning(std::string("cannot switch full screen: ") + SDL_GetError());
      return;
    }
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, display.x, display.y);
    SDL_SetWindowSize(window, display.w, display.h);
    SDL_RaiseWindow(window);
    fullscreen = true;
    refreshSize();
  }
  void restoreWindow() {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
    fullscreen = false;
    refreshSize();
  }
  // F11 and Alt+Enter switch full screen. They are the window's own: the Enter of Alt+Enter must
  // not also press the button that has the keyboard focus.
  bool isFullscreenToggle(const SDL_KeyboardEvent& key) const {
    if (key.repeat) return false;
    SDL_Scancode code = key.keysym.scancode;
    return code == SDL_SCANCODE_F11 || (code == SDL_SCANCODE_RETURN && (key.keysym.mod & KMOD_ALT));
  }
};

namespace {

bool fail(const char* what) {
  LogWarning(std::string(what) + ": " + SDL_GetError());
  return false;
}

void requestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // marks where cut-away surfaces may open
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::open(const WindowSettings& settings) {
  // Mesa's software renderer then does its work on a driver thread, as a graphics card would, and
  // the game's thread only records the commands; other drivers ignore it. A value already set
  // (by the player or a test) wins.
  setenv("mesa_glthread", "true", 0);
  // Touches and mouse are told apart by the input layer, so SDL must not fake one from the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // Face buttons by position on every pad, as the game names them: the bottom one confirms and the
  // right one goes back, whether a pad labels them with letters or with symbols, and whichever
  // letters it puts where.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    fail("cannot start the video system");
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  requestContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  impl->windowed.w = settings.width;
  impl->windowed.h = settings.height;
  impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
  if (!impl->window) return fail("cannot open a window"), nullptr;
  if (settings.fullscreen) impl->coverDisplay();
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) return fail("cannot create an OpenGL 3.3 core context"), nullptr;
  // Frames are paced by sleeping to the target frame rate, not by the display.
  SDL_GL_SetSwapInterval(0);
  impl->refreshSize();
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

bool Window::pollEvents() {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    if (e.type == SDL_KEYDOWN && impl_->isFullscreenToggle(e.key)) {
      setFullscreen(!impl_->fullscreen);
      continue;
    }
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: impl_->refreshSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED: impl_->minimised = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: impl_->minimised = false; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          if (impl_->reachesGame()) Input::cancelTouches();
          break;
        default: break;
      }
    }
    if (impl_->reachesGame()) detail::HandleSdlInputEvent(e);
  }
  return open;
}

void Window::setLiveInput(bool on) { impl_->liveInput = on; }

void Window::waitEvents(double seconds) { SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000.0)); }

bool Window::minimised() const { return impl_->minimised; }
bool Window::fullscreen() const { return impl_->fullscreen; }

void Window::setFullscreen(bool on) {
  if (on == impl_->fullscreen) return;
  if (on) {
    impl_->coverDisplay();
  } else {
    impl_->restoreWindow();
  }
}

// SDL wants rows top-down. A picture of the wrong size is passed over.
void Window::setIcon(const WindowIcon& icon) {
  if (icon.size <= 0 || icon.rgba.size() != static_cast<size_t>(icon.size) * icon.size * 4) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, icon.size, icon.size, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  const size_t row = static_cast<size_t>(icon.size) * 4;
  for (int y = 0; y < icon.size; ++y) {
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch,
                icon.rgba.data() + static_cast<size_t>(icon.size - 1 - y) * row, row);
  }
  SDL_SetWindowIcon(impl_->window, surface);
  SDL_FreeSurface(surface);
}

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

}  // namespace engine
