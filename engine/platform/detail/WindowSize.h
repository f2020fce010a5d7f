#pragma once
// Internal to the platform layer: the window tells the screen what it shows.

namespace engine::detail {

/// The open window's drawable size: an engine whose screen is first asked for while the window is
/// open starts with it. Sizes below 1 are taken as 1.
void SetWindowSize(int width, int height);
/// The window closed: engines start with the default screen again.
void ForgetWindowSize();

}  // namespace engine::detail
