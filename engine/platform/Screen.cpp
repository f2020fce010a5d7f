#include "engine/platform/Screen.h"

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/platform/detail/WindowSize.h"

namespace engine {

namespace {
struct Size {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
};

Size Valid(int width, int height) { return {std::max(width, 1), std::max(height, 1)}; }

// The open window's drawable size: one window at a time, as it holds the process's SDL session.
std::optional<Size> gWindow;

// Each engine has a screen of its own, so a game re-run from a tape lays its interface out on the
// screen it was recorded on, whatever the window shows meanwhile.
struct EngineScreen {
  Size size = gWindow.value_or(Size{});
};
Size& size() { return Engine::current().state<EngineScreen>().size; }
}  // namespace

int Screen::width() { return size().width; }
int Screen::height() { return size().height; }
void Screen::setSize(int width, int height) { size() = Valid(width, height); }

namespace detail {
void SetWindowSize(int width, int height) { gWindow = Valid(width, height); }
void ForgetWindowSize() { gWindow.reset(); }
}  // namespace detail

}  // namespace engine
