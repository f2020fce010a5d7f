#pragma once
// Answers from outside the game (a web service's reply) are input, like a tap: what they say and
// the frame they arrive in decide what the game does. The game takes each answer at the start of a
// frame; a recording is told which answers each frame took, and a replay hands over the recorded
// answers in the recorded frames without asking anyone.
#include <deque>
#include <functional>
#include <string>

#include "engine/core/Future.h"
#include "engine/core/System.h"

namespace engine {

class ThreadPool;

class OutsideAnswers : public System {
 public:
  /// The running engine's answers, added to it on first use.
  static OutsideAnswers& get();

  /// Asks on a worker thread of `pool`: `ask` must own everything it touches, and `fallback` is the
  /// answer when it throws. In a replay nothing is asked. The Future is ready from the start of
  /// the frame that takes the answer, so a routine awaiting it goes on in that frame.
  Future<std::string> ask(ThreadPool& pool, std::function<std::string()> ask, std::string fallback);
  /// Told every answer as the game takes it, on the main thread (a recording).
  void setObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }
  /// From now on nobody is asked: questions wait for the answers given to replay() (a replay).
  void setReplaying() { replaying_ = true; }
  /// The oldest question still waiting takes this answer at the start of the next frame.
  void replay(std::string answer) { replayed_.push_back(std::move(answer)); }

  /// Hands over the answers that have arrived, oldest question first; first in every frame, as
  /// input is.
  void unscaledFrame(float) override;
  int order() const override { return -1000; }

 private:
  struct Question {
    Future<std::string> fromWorker;
    Future<std::string> toGame;
  };
  std::deque<Question> waiting_;
  std::deque<std::string> replayed_;
  std::function<void(const std::string&)> observer_;
  bool replaying_ = false;
};

}  // namespace engine
