/*
 * Queues each question for the game and, once a frame, settles the waiting ones from the front,
 * taking the text from a worker's Future or, in a replay, from the recorded answers.
 */
#include "engine/platform/OutsideAnswers.h"

#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/platform/ThreadPool.h"

namespace engine {

OutsideAnswers& OutsideAnswers::get() {
  Engine& engine = Engine::current();
  if (OutsideAnswers* answers = engine.system<OutsideAnswers>()) return *answers;
  return engine.addSystem(std::make_unique<OutsideAnswers>());
}

Future<std::string> OutsideAnswers::ask(ThreadPool& pool, std::function<std::string()> ask, std::string fallback) {
  Question question;
  if (!replaying_) question.fromWorker = pool.run(std::move(ask), std::move(fallback));
  waiting_.push_back(question);
  return question.toGame;
}

void OutsideAnswers::unscaledFrame(float) {
  while (!waiting_.empty()) {
    Question& question = waiting_.front();
    std::string answer;
    if (replaying_) {
      if (replayed_.empty()) return;
      answer = std::move(replayed_.front());
      replayed_.pop_front();
    } else {
      // An unfinished oldest question holds back later ones even if theirs are ready, so answers
      // reach the game in the order the questions were asked.
      if (!question.fromWorker.ready()) return;
      answer = question.fromWorker.value();
    }
    if (observer_) observer_(answer);
    question.toGame.set(std::move(answer));
    waiting_.pop_front();
  }
}

}  // namespace engine
