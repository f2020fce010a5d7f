#pragma once
// What the menus ask of the game's replays: the game that just ended watched again or kept, and
// the games kept in the replays folder, listed, watched and deleted. The run provides it as a
// layer of its engine; without one (a test's bare engine) the menus offer no replays.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/System.h"

/// A game kept in the replays folder, as the Replays panel lists it.
struct SavedReplay {
  enum class Status {
    Playable,
    OtherVersion,  // made by another version of the game, or in another file format
    OtherContent,  // made with other car tuning, city map or texts
    Unreadable,    // damaged, cut off, or not a replay at all
  };
  std::string name;  // the file's name in the folder
  Status status = Status::Unreadable;
  // Read from the file when it could be read (also from another version of the same format).
  bool known = false;
  int64_t startedAt = 0;  // seconds since 1970, UTC
  int gameType = 0;       // 0 Search and Destroy, 1 Survival
  int score = 0;
  float time = 0.0f;
  int car = 0;  // the garage index it was played with
};

/// Where keeping the game that just ended stands.
enum class SaveState {
  Unavailable,  // not on tape, or no folder to keep it in
  Unsaved,
  Saved,
  Failed,  // the last try could not write it; another may
};

class ReplayDesk : public engine::System {
 public:
  /// The running engine's, or nullptr.
  static ReplayDesk* Find();

  /// The game that is ending (or has ended) is on tape from its start.
  virtual bool lastGameOnTape() const = 0;
  /// Shows the last moments of that game again, with the replay bar.
  virtual void replayLastGame() = 0;
  virtual SaveState lastGameSaveState() const = 0;
  /// Keeps that game in the replays folder, once; the state it leaves.
  virtual SaveState saveLastGame() = 0;

  /// The kept games, newest first.
  virtual std::vector<SavedReplay> savedReplays() = 0;
  /// Shows a kept game from its start, with the replay bar; false when it cannot be played.
  virtual bool playSaved(const std::string& name) = 0;
  /// Deletes a kept game from the folder; false when it could not be deleted.
  virtual bool deleteSaved(const std::string& name) = 0;

  /// A replay is on screen; the game under it stands still.
  virtual bool watching() const = 0;
};
