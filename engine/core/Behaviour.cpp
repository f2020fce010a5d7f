/*
 * Forwards a script's scheduled calls and routines to the world of its game object, passing itself
 * as their owner, so it must be attached to an object first.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

void Behaviour::scheduleCall(ScheduledOperation op, float delay, float period) {
  // The scheduler gets an absolute time: a delay of 2 at clock 10.5 is due at 12.5.
  gameObject().world().scheduler().add(*this, op, detail::GameClock() + delay, period);
}

void Behaviour::cancelCalls(ScheduledOperation::Thunk call) { gameObject().world().scheduler().cancel(*this, call); }

bool Behaviour::hasCalls(ScheduledOperation::Thunk call) const {
  return gameObject().world().scheduler().has(*this, call);
}

void Behaviour::cancelAllInvokes() { gameObject().world().scheduler().cancelAll(*this); }

void Behaviour::startRoutine(Routine routine) { gameObject().world().addRoutine(*this, std::move(routine)); }

void Behaviour::stopAllRoutines() { gameObject().world().stopRoutines(*this); }

}  // namespace engine
