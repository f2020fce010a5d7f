#pragma once
// The games a player keeps: one recording file each in the data directory's replays/ folder, named
// from the game's date, mode and result.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Script/GUI/ReplayDesk.h"
#include "app/Recording.h"

namespace app {

/// The file name a kept game gets: its start as local date and time, its mode, and its score or
/// time, in letters, digits, '-' and '_' only, so nothing that comes from the game can reach the
/// path; `attempt` above 1 tells apart games that would share it.
std::string ReplayFileName(const RecordingHeader& header, int attempt);
/// Whether `name` is one the folder could hold: the characters above, ".rec" at the end, and no
/// path in it (no separator, nothing hidden, not "." or "..").
bool IsReplayFileName(std::string_view name);

class ReplayFolder {
 public:
  /// The most files the list reads, newest first: the rest wait until some are deleted.
  static constexpr size_t kMostListed = 200;

  /// The folder inside `dataDir`; with no data directory (a replay kept in memory) there is none.
  explicit ReplayFolder(const std::filesystem::path& dataDir);
  bool usable() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

  /// Writes a game's recording (`image`, its header `header`) under a new name, whole or not at
  /// all; the name, or nothing (with a warning) when it could not be written.
  std::optional<std::string> save(const std::string& image, const RecordingHeader& header) const;
  /// The games in the folder, newest first, each read and checked: the ones this build can play,
  /// the ones it cannot (another version, other content) and the unreadable ones.
  std::vector<SavedReplay> list() const;
  /// A game of the folder, read and checked for playing; the reason when it cannot be played.
  std::optional<Recording> load(const std::string& name, std::string& refusal) const;
  /// Deletes one file of the folder, named as the list names it; false when it is no such file
  /// or could not be deleted.
  bool remove(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

}  // namespace app
