// A replay file: any bytes are read or refused with a reason and an offset inside the file, and a
// recording that is read writes back to bytes that read the same again. The input is tried as it
// is, and once more sealed with the checksum the format ends with, so that the fuzzing reaches the
// reading of every field and not only the checksum's refusal.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Recording.h"

namespace {

void Require(bool holds) {
  if (!holds) __builtin_trap();
}

// The format's checksum: FNV-1a, 64 bits, of every byte before it.
std::string Sealed(std::string bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  bytes.append(reinterpret_cast<const char*>(&hash), sizeof hash);
  return bytes;
}

std::string Write(const app::Recording& rec, const std::filesystem::path& path) {
  app::RecordingWriter writer;
  Require(writer.open(path.string(), rec.header));
  for (const auto& f : rec.frames) writer.frame(f);
  Require(writer.finish());
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Check(const std::string& bytes, const std::filesystem::path& file) {
  auto result = app::ParseRecording(bytes);
  if (const auto* error = std::get_if<app::RecordingError>(&result)) {
    Require(!error->reason.empty() && error->offset <= bytes.size());
    return;
  }
  std::string once = Write(std::get<app::Recording>(result), file);
  auto again = app::ParseRecording(once);
  Require(std::holds_alternative<app::Recording>(again));
  Require(Write(std::get<app::Recording>(again), file) == once);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("siren-fuzz-recording-" + std::to_string(getpid()));
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes, file);
  Check(Sealed(bytes), file);
  return 0;
}
