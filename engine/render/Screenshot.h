#pragma once
// Pictures of the drawn frame as PNG files.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Writes the frame just drawn (before it is shown) as a PNG; false with a warning when there is
/// no GL frame or the file cannot be written.
bool captureScreenshot(const std::string& path);
/// Reads the frame just drawn as RGBA rows bottom-up; empty without a GL frame.
std::vector<uint8_t> readFramePixels(int& width, int& height);
/// Writes RGBA rows bottom-up as a PNG; false when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace engine
