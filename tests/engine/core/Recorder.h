#pragma once
// A behaviour that writes each engine moment it receives into a shared log.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace test {

class Recorder : public engine::Behaviour {
 public:
  std::vector<std::string>* log = nullptr;
  std::string name;

  void OnCreate() override { note("create"); }
  void OnEnable() override { note("enable"); }
  void OnStart() override { note("start"); }
  void OnFrame() override { note("frame"); }
  void OnPhysicsStep() override { note("physics"); }
  void OnLateFrame() override { note("late"); }
  void OnDisable() override { note("disable"); }
  void OnDestroy() override { note("destroy"); }

 private:
  void note(const char* what) {
    if (log) log->push_back(name + ":" + what);
  }
};

/// Adds a recorder to a new object; inside a build scope its creation call waits.
inline Recorder& AddRecorder(engine::World& world, std::vector<std::string>& log, const std::string& name,
                             engine::Transform* parent = nullptr) {
  auto& r = world.create(name, parent).addComponent<Recorder>();
  r.log = &log;
  r.name = name;
  return r;
}

}  // namespace test
