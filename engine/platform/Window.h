#pragma once
// The game's window with its OpenGL 3.3 core context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// A square picture for the title bar and the task switcher, RGBA rows bottom-up like the
/// renderer's images. An empty one leaves the desktop's default.
struct WindowIcon {
  int size = 0;
  std::vector<uint8_t> rgba;  // size * size * 4 bytes
};

struct WindowSettings {
  int width = 1280;
  int height = 720;
  /// Desktop-sized borderless.
  bool fullscreen = false;
  std::string title = "Siren City";
};

class Window {
 public:
  /// Opens the window and makes its GL context current; nullptr (with a logged reason) on failure.
  /// Its drawable size is the current engine's screen, and the screen of an engine made while it
  /// is open; its events reach the current engine.
  static std::unique_ptr<Window> open(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Handles pending events (input, resize, F11 / Alt+Enter); false once the window was closed.
  bool pollEvents();
  /// Whether the player's fingers, keys and gamepads reach the game (off while a replay plays).
  void setLiveInput(bool on);
  /// Sleeps until an event arrives or `seconds` pass (used while minimised).
  void waitEvents(double seconds);
  bool minimised() const;
  bool fullscreen() const;
  void setFullscreen(bool on);
  /// The picture the title bar and the task switcher show for the window.
  void setIcon(const WindowIcon& icon);
  /// Shows the frame that was drawn.
  void swap();

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
