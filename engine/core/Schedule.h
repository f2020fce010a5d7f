#pragma once
// Scheduled calls of a named operation: once after a delay, or repeating with a period.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Behaviour;

/// An operation of a behaviour, identified by its member function, carrying its name.
struct ScheduledOperation {
  using Thunk = void (*)(Behaviour&);
  Thunk call = nullptr;
  std::string_view name;

  template <auto F>
  static ScheduledOperation Of() {
    return {&Call<F>, NameOf<F>()};
  }

 private:
  template <auto F>
  static void Call(Behaviour& target) {
    using Class = typename MemberClass<decltype(F)>::type;
    (static_cast<Class&>(target).*F)();
  }
  template <class M>
  struct MemberClass;
  template <class C>
  struct MemberClass<void (C::*)()> {
    using type = C;
  };
  // "…[with auto F = &GamePlay::GameScore; …]" → "GameScore"
  template <auto F>
  static constexpr std::string_view NameOf() {
    std::string_view s = __PRETTY_FUNCTION__;
    size_t begin = s.find("F = ");
    size_t end = s.find_first_of(";]", begin);
    size_t start = s.rfind(':', end);
    return s.substr(start + 1, end - start - 1);
  }
};

/// The queue of due calls, ordered by due time and then by scheduling order.
class Scheduler {
 public:
  Scheduler();
  void add(Behaviour& owner, ScheduledOperation op, double due, double period);
  void cancel(const Behaviour& owner, ScheduledOperation::Thunk call);
  void cancelAll(const Behaviour& owner);
  bool has(const Behaviour& owner, ScheduledOperation::Thunk call) const;
  /// Runs every call due at or before `now`; calls scheduled meanwhile run when they fall due.
  void runDue(double now);
  void clear();
  size_t size() const { return live_; }

 private:
  struct Entry {
    double due;
    uint64_t seq;
    Behaviour* owner;
    ObjectId ownerId;
    ScheduledOperation op;
    double period;  // < 0: once
    bool cancelled;
  };
  struct Key {
    double due;
    uint64_t seq;
    uint32_t slot;
  };
  static bool Later(const Key& a, const Key& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
  void push(uint32_t slot);
  void release(uint32_t slot);

  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  std::vector<Key> heap_;
  uint64_t nextSeq_ = 0;
  size_t live_ = 0;
};

}  // namespace engine
