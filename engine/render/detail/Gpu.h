#pragma once
// Internal to the render layer: freeing GPU copies when their owner goes (no-op without GL).

namespace engine::detail {

/// The number of the window's GL context while a renderer is live on it (0: none); GPU copies made
/// under another number are stale.
uint32_t GlContext();
void ReleaseTexture(unsigned handle);
void ReleaseMesh(unsigned vertexArray, const unsigned buffers[2]);

}  // namespace engine::detail
