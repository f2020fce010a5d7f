// write-sounds DIR: writes every synthesised clip as DIR/<name>.wav and reports how long the
// synthesis took.
#include <chrono>
#include <filesystem>
#include <iostream>

#include "content/sounds/Synth.h"
#include "content/sounds/Wav.h"

// Exit status: 2 for a wrong argument count, 1 if at least one clip could not be written,
// otherwise 0.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: write-sounds OUTPUT_DIR\n";
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::error_code ec;
  // An error here is not reported by itself; the writes into the missing directory then fail and
  // set the status.
  std::filesystem::create_directories(dir, ec);
  auto start = std::chrono::steady_clock::now();
  auto clips = content::sounds::AllClips();
  // Taken before the loop, so the time leaves out writing the files.
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  int status = 0;
  for (const auto& clip : clips) {
    std::filesystem::path file = dir / (clip->name() + ".wav");
    if (!content::sounds::WriteWav(*clip, file)) {
      std::cerr << "write-sounds: cannot write " << file << "\n";
      status = 1;
      continue;
    }
    std::cout << file.string() << "  " << clip->length() << " s\n";
  }
  std::cout << clips.size() << " clips synthesised in " << ms << " ms\n";
  return status;
}
