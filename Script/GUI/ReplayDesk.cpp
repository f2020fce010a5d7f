/*
 * Finds the running engine's replay desk, or null without an engine.
 */
#include "Script/GUI/ReplayDesk.h"

#include "engine/core/Engine.h"

ReplayDesk* ReplayDesk::Find() {
  return engine::Engine::exists() ? engine::Engine::current().system<ReplayDesk>() : nullptr;
}
