#pragma once
// The base of every game script: the engine's moments, scheduled calls and routines.
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Schedule.h"

namespace engine {

class Behaviour : public Component {
 public:
  Behaviour* asBehaviour() final { return this; }
  // The engine's moments. Only overridden ones are called: see World's dispatch lists.
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnLateFrame() {}
  virtual void OnContact(const Contact&) {}
  virtual void OnTriggerStay(const TriggerStay&) {}

  /// Calls the operation F once after `delay` seconds of game time.
  template <auto F>
  void invoke(float delay) {
    scheduleCall(ScheduledOperation::Of<F>(), delay, -1.0f);
  }
  /// Calls F every `period` seconds of game time, first after `firstDelay`.
  template <auto F>
  void invokeEvery(float firstDelay, float period) {
    scheduleCall(ScheduledOperation::Of<F>(), firstDelay, period);
  }
  template <auto F>
  void cancelInvoke() {
    cancelCalls(ScheduledOperation::Of<F>().call);
  }
  template <auto F>
  bool isInvoking() const {
    return hasCalls(ScheduledOperation::Of<F>().call);
  }
  void cancelAllInvokes();

  /// Starts a routine that lives as long as this behaviour's object stays active.
  void startRoutine(Routine routine);
  void stopAllRoutines();

 private:
  void scheduleCall(ScheduledOperation op, float delay, float period);
  void cancelCalls(ScheduledOperation::Thunk call);
  bool hasCalls(ScheduledOperation::Thunk call) const;
};

namespace detail {
// Which moments a script overrides, so idle objects cost nothing in the frame.
template <class T>
constexpr bool kHasFrame = !std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>;
template <class T>
constexpr bool kHasPhysicsStep = !std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>;
template <class T>
constexpr bool kHasLateFrame = !std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>;
template <class T>
constexpr bool kHasStart = !std::is_same_v<decltype(&T::OnStart), void (Behaviour::*)()>;
}  // namespace detail

}  // namespace engine
