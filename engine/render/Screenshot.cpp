#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/platform/Screen.h"
#include "engine/render/detail/Gpu.h"

namespace engine {

std::vector<uint8_t> readFramePixels(int& width, int& height) {
  width = height = 0;
  if (!detail::GlContext()) return {};
  width = Screen::width();
  height = Screen::height();
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The picture is opaque whatever the blending left in the alpha channel.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return rgba;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
    return false;
  }
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

bool captureScreenshot(const std::string& path) {
  int w = 0;
  int h = 0;
  std::vector<uint8_t> rgba = readFramePixels(w, h);
  if (rgba.empty()) {
    LogWarning("no drawn frame to take a screenshot of");
    return false;
  }
  if (!writePng(path, w, h, rgba)) {
    LogWarning("cannot write screenshot " + path);
    return false;
  }
  return true;
}

}  // namespace engine
