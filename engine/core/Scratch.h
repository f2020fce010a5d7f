#pragma once
// Lists a call gathers for its own length (the objects to remove, the colliders to move): lent out
// with the capacity an earlier call left and given back when the call ends, so gathering allocates
// only when it gathers more than ever before. A call that runs again inside itself borrows another.
#include <utility>
#include <vector>

namespace engine {

template <class T>
class Scratch {
 public:
  class Lease {
   public:
    explicit Lease(Scratch& scratch) : scratch_(scratch) {
      if (!scratch_.spare_.empty()) {
        list_ = std::move(scratch_.spare_.back());
        scratch_.spare_.pop_back();
      }
    }
    ~Lease() {
      list_.clear();
      scratch_.spare_.push_back(std::move(list_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    std::vector<T>& operator*() { return list_; }
    std::vector<T>* operator->() { return &list_; }

   private:
    Scratch& scratch_;
    std::vector<T> list_;
  };

  /// An empty list, kept until the lease ends.
  Lease borrow() { return Lease(*this); }

 private:
  std::vector<std::vector<T>> spare_;
};

}  // namespace engine
