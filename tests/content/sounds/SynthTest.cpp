// The synthesised clips: loops close without a seam, one-shots start and end at rest.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "content/sounds/Synth.h"
#include "content/sounds/Wav.h"
#include "tests/support/TempDir.h"

namespace {

using content::sounds::AllClips;

// Checks the generated clips as plain sample values: loops must join end to start, one-shots must
// begin and end near zero, and a written WAV file must have the right header and size. LargestStep
// gives the biggest jump between neighbouring samples, the yardstick for a loop's seam; with fewer
// than two samples it is 0.
float LargestStep(std::span<const float> x) {
  float largest = 0.0f;
  for (size_t i = 1; i < x.size(); ++i) largest = std::max(largest, std::abs(x[i] - x[i - 1]));
  return largest;
}

TEST(Synth, LoopsCloseWithoutASeam) {
  for (const auto& clip : {content::sounds::EngineLoop(), content::sounds::TyreSlipLoop(), content::sounds::SirenLoop(),
                           content::sounds::RotorLoop()}) {
    auto s = clip->samples();
    // Going round, the step from the last sample to the first is no bigger than any inside.
    float seam = std::abs(s.front() - s.back());
    EXPECT_LE(seam, LargestStep(s)) << clip->name();
    // A clip with large jumps inside would let a large seam through the check above, so the seam
    // has a fixed limit too.
    EXPECT_LT(seam, 0.5f) << clip->name();
  }
}

TEST(Synth, EveryClipIsAudibleInRangeAndOneShotsStartAndEndAtRest) {
  // Clips named here skip the check for quiet ends, so a new loop has to be added.
  const std::vector<std::string> loops = {"engine_loop", "tyre_slip_loop", "siren_loop", "rotor_loop"};
  auto clips = AllClips();
  EXPECT_EQ(clips.size(), 11u);
  for (const auto& clip : clips) {
    auto s = clip->samples();
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_GT(peak, 0.5f) << clip->name();
    EXPECT_LE(peak, 1.0f) << clip->name();
    EXPECT_GT(clip->length(), 0.02f) << clip->name();
    if (std::find(loops.begin(), loops.end(), clip->name()) != loops.end()) continue;
    EXPECT_LT(std::abs(s.front()), 0.01f) << clip->name();
    EXPECT_LT(std::abs(s.back()), 0.01f) << clip->name();
  }
}

TEST(Synth, TheSameClipsEveryRun) {
  // Two calls are compared sample by sample, so random numbers that differ between calls would
  // fail.
  EXPECT_TRUE(
      std::ranges::equal(content::sounds::TyreSlipLoop()->samples(), content::sounds::TyreSlipLoop()->samples()));
}

TEST(Wav, WritesAPlayableHeaderAndFailsCleanlyOnABadPath) {
  test::TempDir dir;
  auto clip = content::sounds::Coin();
  auto file = dir.path() / "coin.wav";
  ASSERT_TRUE(content::sounds::WriteWav(*clip, file));
  std::ifstream in(file, std::ios::binary);
  std::string header(44, '\0');
  in.read(header.data(), 44);
  EXPECT_EQ(header.substr(0, 4), "RIFF");
  EXPECT_EQ(header.substr(8, 8), "WAVEfmt ");
  // A 44 byte header and two bytes per sample: 1000 samples make 2044 bytes.
  EXPECT_EQ(std::filesystem::file_size(file), 44 + 2 * clip->samples().size());
  // The folder does not exist, and the answer must be false, not an exception.
  EXPECT_FALSE(content::sounds::WriteWav(*clip, dir.path() / "missing" / "coin.wav"));
}

}  // namespace
