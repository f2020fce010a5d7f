#pragma once
// An object template: a named recipe that builds an object (and its children) when copied.
#include <functional>
#include <string>

namespace engine {

class GameObject;

struct Template {
  std::string name;
  /// Fills in the new root object: components, their values, children.
  std::function<void(GameObject& root)> build;
};

}  // namespace engine
