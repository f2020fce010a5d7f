#include "Script/AI/NpcController.h"

#include "engine/core/GameObject.h"

void NpcController::OnStart() {
  NpcPositions.clear();
  for (const auto& npc : NPCs) NpcPositions.push_back(npc ? npc->transform().position() : engine::Vec3(0.0f));
  invokeEvery<&NpcController::CheckNpcs>(0.1f, 1.0f);
}

void NpcController::CheckNpcs() {
  if (!_player) return;
  engine::Vec3 player = _player->position();
  for (size_t i = 0; i < NPCs.size(); ++i) {
    // Removed objects and entries without a radius are skipped rather than read past the lists.
    if (!NPCs[i] || i >= Distances.size() || i >= NpcPositions.size()) continue;
    NPCs[i]->setActive(engine::Distance(NpcPositions[i], player) < static_cast<float>(Distances[i]));
  }
}
