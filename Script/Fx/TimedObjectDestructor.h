#pragma once
#include "engine/core/Behaviour.h"

// Removes its object a set time after the object is created (effects, debris).
class TimedObjectDestructor : public engine::Behaviour {
 public:
  float timeOut = 1.0f;
  bool detachChildren = false;

  void OnCreate() override;
  void DestroyNow();
};
