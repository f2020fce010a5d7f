#pragma once
// The tape of the game being played, kept in memory: where its play scene started and every frame
// since, as a recording file holds them, so the game can be watched again or saved once it is over.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/Recording.h"

namespace app {

class GameTape {
 public:
  /// Room for the frames of a game: two hours of keyboard or driver play, over an hour of a finger
  /// dragging a stick in every frame.
  static constexpr size_t kDefaultBytes = size_t{8} << 20;

  /// The storage is made here, once: taping a frame never reaches the heap.
  explicit GameTape(size_t bytes = kDefaultBytes);

  /// A game starts, from the moment described by `header`; the last game's frames go.
  void start(RecordingHeader header);
  /// Adds the frame to the game being taped. A frame that does not fit gives the game's tape up.
  void add(const RecordedFrame& frame);
  /// The game is over: its tape ends before the frame being played now, at `clock`, with this
  /// result.
  void close(const GameResult& result, double clock);
  /// Nothing of the scene being played now is a game (the menu).
  void stop();

  /// A game was taped from its start to its end.
  bool whole() const { return state_ == State::Whole; }
  /// A game is being taped.
  bool taping() const { return state_ == State::Taping; }
  /// The game's tape as the bytes of a recording file; only when whole().
  std::string image() const;
  /// The frames taped so far as the bytes of a recording file, with no result yet; also while
  /// taping.
  std::string imageSoFar() const;
  const RecordingHeader& header() const { return header_; }
  uint32_t frameCount() const { return frames_; }
  /// Counts the games taped in the run: tells one game's tape from the next.
  uint32_t gameNumber() const { return games_; }
  /// The game time of the engine when the game ended.
  double endClock() const { return endClock_; }

 private:
  enum class State { None, Taping, Whole, TooLong };
  RecordingHeader header_;
  std::string records_;  // frame records; capacity made once, never grown
  size_t room_;
  uint32_t frames_ = 0;
  uint32_t games_ = 0;
  double endClock_ = 0.0;
  State state_ = State::None;
};

}  // namespace app
