#pragma once
namespace engine {
class Engine;
}

namespace content {

/// Registers the game's four scenes with their build indices: 0 start-up, 1 menu, 2 Search and
/// Destroy, 3 Survival.
void RegisterScenes(engine::Engine& engine);

}  // namespace content
