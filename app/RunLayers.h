#pragma once
// The layers a run of the game adds to its engine besides the engine's own, and how a run starts.
#include <filesystem>
#include <optional>

#include "app/Options.h"
#include "app/Recording.h"

namespace engine {
class Engine;
}

namespace app {

class Monkey;
class ReplayControl;
class RunStats;
class TapePlayer;
class TapeRecorder;

struct RunLayers {
  TapeRecorder* recorder = nullptr;
  ReplayControl* replays = nullptr;
  TapePlayer* player = nullptr;  // --replay
  RunStats* stats = nullptr;
  Monkey* monkey = nullptr;  // --monkey
};

/// Adds them in the order every run adds them: which layer goes first in a frame is part of what
/// the frame does, so a game played again from its tape (see ReplayRun) keeps this order too.
/// `replay` is the --replay tape; `dataDir` the data directory (empty: none).
RunLayers AddRunLayers(engine::Engine& engine, const Options& options, std::optional<Recording> replay,
                       const std::filesystem::path& dataDir);

/// Registers the scenes and loads the first: the title, or, for the replay of one game, its play
/// scene as the game started there.
void StartRun(engine::Engine& engine, const Options& options, const TapePlayer* replay);

}  // namespace app
