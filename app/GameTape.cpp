/*
 * Keeps one game's encoded frames in a buffer reserved up front and wraps them as a recording on
 * request. start opens a tape, add appends to it and close seals it with the result; add and close
 * do nothing unless a tape is running.
 */
#include "app/GameTape.h"

namespace app {

GameTape::GameTape(size_t bytes) : room_(bytes) { records_.reserve(bytes); }

void GameTape::start(RecordingHeader header) {
  header_ = std::move(header);
  records_.clear();
  frames_ = 0;
  ++games_;
  endClock_ = 0.0;
  state_ = State::Taping;
}

void GameTape::add(const RecordedFrame& frame) {
  if (state_ != State::Taping) return;
  // Checked before encoding, so records_ never outgrows the reserved room.
  if (records_.size() + EncodedFrameSize(frame) > room_) {
    // Too long a game for the room: it has no tape, and taping it on would only use more memory.
    state_ = State::TooLong;
    records_.clear();
    return;
  }
  EncodeFrame(frame, records_);
  ++frames_;
}

void GameTape::close(const GameResult& result, double clock) {
  if (state_ != State::Taping) return;
  header_.result = result;
  endClock_ = clock;
  state_ = State::Whole;
}

void GameTape::stop() {
  state_ = State::None;
  records_.clear();
  frames_ = 0;
}

std::string GameTape::image() const { return whole() ? imageSoFar() : std::string(); }

std::string GameTape::imageSoFar() const {
  std::string bytes;
  if (!whole() && !taping()) return bytes;
  RecordingEncoder encoder(bytes);
  encoder.header(header_);
  encoder.frames(records_, frames_);
  encoder.end();
  return bytes;
}

}  // namespace app
