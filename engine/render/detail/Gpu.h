#pragma once
// Internal to the render layer: freeing GPU copies when their owner goes (no-op without GL).

namespace engine::detail {

/// Counts GL contexts the renderer was made for (0: none alive); GPU copies of another are stale.
uint32_t GlContext();
void ReleaseTexture(unsigned handle);
void ReleaseMesh(unsigned vertexArray, const unsigned buffers[2]);

}  // namespace engine::detail
