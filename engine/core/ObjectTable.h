#pragma once
// The generations behind weak references: which object ids are alive. Each engine keeps its own
// table, so a reference is always checked against the objects of the engine that is running.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class ObjectTable {
 public:
  /// A fresh id; its generation was never handed out before by any engine of the process.
  ObjectId allocate();
  /// The id reads as dead from now on; its slot is used again.
  void release(ObjectId id);
  /// True while the object `id` names is alive.
  bool alive(ObjectId id) const {
    return id.generation != 0 && id.index < generations_.size() && generations_[id.index] == id.generation;
  }

 private:
  std::vector<uint32_t> generations_;  // by index; 0 for a free slot
  std::vector<uint32_t> freeIndices_;
};

}  // namespace engine
