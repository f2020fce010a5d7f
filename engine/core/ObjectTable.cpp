#include "engine/core/ObjectTable.h"

#include <atomic>

namespace engine {

namespace {
// Generations count across every engine of the process, so a reference taken in one engine never
// matches an object of another that happens to use the same slot. A number source is all it is:
// the tables themselves belong to the engines.
std::atomic<uint32_t> gNextGeneration{1};
}  // namespace

ObjectId ObjectTable::allocate() {
  uint32_t index;
  if (!freeIndices_.empty()) {
    index = freeIndices_.back();
    freeIndices_.pop_back();
  } else {
    index = static_cast<uint32_t>(generations_.size());
    generations_.push_back(0);
  }
  generations_[index] = gNextGeneration.fetch_add(1, std::memory_order_relaxed);
  return {index, generations_[index]};
}

void ObjectTable::release(ObjectId id) {
  generations_[id.index] = 0;
  freeIndices_.push_back(id.index);
}

}  // namespace engine
