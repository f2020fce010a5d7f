#pragma once
namespace engine {
class Engine;
}

namespace content {

/// Plugs the engine layers the game runs on into `engine`: physics with the game's collision
/// matrix, navigation steering car bodies, audio, the interface fed by the fingers and the mouse,
/// and the ad card. Headless runs get the null audio device and the null renderer; a windowed run
/// adds its GL renderer itself, once its window is open.
void AddEngineSystems(engine::Engine& engine, bool headless);

}  // namespace content
