#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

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

namespace {

// The encoder's bytes go through a file whose every write is checked, and so is its close: a full
// disk shows only there, and a cut-off picture must not pass for a written one.
struct PngFile {
  std::FILE* file = nullptr;
  bool failed = false;
  static void write(void* context, void* data, int size) {
    auto* png = static_cast<PngFile*>(context);
    if (!png->failed && std::fwrite(data, 1, static_cast<size_t>(size), png->file) != static_cast<size_t>(size)) {
      png->failed = true;
    }
  }
};

}  // namespace

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
    return false;
  }
  PngFile png{std::fopen(path.c_str(), "wb")};
  if (!png.file) return false;
  stbi_flip_vertically_on_write(1);
  bool encoded = stbi_write_png_to_func(PngFile::write, &png, width, height, 4, rgba.data(), width * 4) != 0;
  bool closed = std::fclose(png.file) == 0;
  if (encoded && closed && !png.failed) return true;
  // What reached the file is no picture; a device in its place is left alone.
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
  return false;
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
