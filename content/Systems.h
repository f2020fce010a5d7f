#pragma once
namespace engine {
class Engine;
}

namespace content {

/// Plugs the engine layers the game runs on into `engine`: physics with the game's collision
/// matrix, navigation, audio, the interface and drawing. Headless runs get the null audio device
/// and the null renderer.
void AddEngineSystems(engine::Engine& engine, bool headless);

}  // namespace content
