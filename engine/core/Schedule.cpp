#include "engine/core/Schedule.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

// Room for more calls than a scene ever has waiting at once, so a new peak late in a game (more
// wrecks burning out together than ever before) does not grow the lists in the middle of play.
Scheduler::Scheduler() {
  constexpr size_t kCallsAtOnce = 1024;
  entries_.reserve(kCallsAtOnce);
  free_.reserve(kCallsAtOnce);
  heap_.reserve(kCallsAtOnce);
}

void Scheduler::add(Behaviour& owner, ScheduledOperation op, double due, double period) {
  Entry entry{due, nextSeq_++, &owner, detail::IdOf(owner.gameObject()), op, period, false};
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
    entries_[slot] = entry;
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.push_back(entry);
  }
  ++live_;
  push(slot);
}

void Scheduler::push(uint32_t slot) {
  heap_.push_back({entries_[slot].due, entries_[slot].seq, slot});
  std::push_heap(heap_.begin(), heap_.end(), Later);
}

void Scheduler::release(uint32_t slot) {
  entries_[slot].cancelled = true;
  entries_[slot].owner = nullptr;
  free_.push_back(slot);
  --live_;
}

void Scheduler::cancel(const Behaviour& owner, ScheduledOperation::Thunk call) {
  for (Entry& e : entries_) {
    if (!e.cancelled && e.owner == &owner && e.op.call == call) e.cancelled = true;
  }
}

void Scheduler::cancelAll(const Behaviour& owner) {
  for (Entry& e : entries_) {
    if (!e.cancelled && e.owner == &owner) e.cancelled = true;
  }
}

bool Scheduler::has(const Behaviour& owner, ScheduledOperation::Thunk call) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == &owner && e.op.call == call && detail::IsAlive(e.ownerId);
  });
}

void Scheduler::runDue(double now) {
  while (!heap_.empty() && heap_.front().due <= now) {
    std::pop_heap(heap_.begin(), heap_.end(), Later);
    Key key = heap_.back();
    heap_.pop_back();
    Entry& e = entries_[key.slot];
    if (e.seq != key.seq) continue;  // a stale key of a slot that was reused or rescheduled
    if (e.cancelled || !detail::IsAlive(e.ownerId)) {
      release(key.slot);
      continue;
    }
    Behaviour& owner = *e.owner;
    ScheduledOperation op = e.op;
    if (e.period >= 0.0) {
      e.due += std::max(e.period, 1e-6);
      e.seq = nextSeq_++;
      push(key.slot);
    } else {
      release(key.slot);
    }
    op.call(owner);  // may add or cancel calls; `e` may move
  }
}

void Scheduler::clear() {
  entries_.clear();
  free_.clear();
  heap_.clear();
  live_ = 0;
}

}  // namespace engine
