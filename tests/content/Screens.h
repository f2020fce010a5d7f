#pragma once
// Every screen of the game, opened on the headless engine the way a player reaches it, for the
// tests that look at all of them: the title, the menu with its garage, mode selection and
// settings, both play screens with their messages, pause, game over and the two ad cards.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace test {

class GameScreens {
 public:
  struct Screen {
    std::string name;
    std::function<void(GameScreens&)> open;
  };
  /// Every screen; a new one added here is seen by every test that walks them.
  static const std::vector<Screen>& All();

  /// The game's engine with the title scene's managers started, the window at 1280 x 720.
  GameScreens();
  ~GameScreens();
  GameScreens(const GameScreens&) = delete;
  GameScreens& operator=(const GameScreens&) = delete;

  engine::Engine& engine() { return engine_; }
  void frames(int count);
  /// The window takes this size, as a resize or the full-screen switch gives it, for one frame.
  void resize(int width, int height);
  /// Every canvas of the running game, in drawing order.
  const std::vector<engine::Canvas*>& canvases() const;

  /// A finger pressed and lifted on the centre of the element, a frame each.
  void tap(const engine::GameObject& element);

  // The steps the screens are opened with.
  void openMenu();
  void openPlay(int gameType);
  void showCard(bool rewarded);

 private:
  engine::Engine engine_;
};

}  // namespace test
