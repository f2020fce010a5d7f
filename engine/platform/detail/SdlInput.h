#pragma once
// Internal to the engine: turns SDL's device events into Input calls. Tests feed synthetic events.
#include <SDL.h>

namespace engine::detail {

/// Applies one SDL event to Input; events that are not input are ignored.
void HandleSdlInputEvent(const SDL_Event& event);
/// Closes every gamepad opened on hot-plug.
void CloseGamepads();

}  // namespace engine::detail
