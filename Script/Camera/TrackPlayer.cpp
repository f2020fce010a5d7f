/*
 * Copies the position, not the rotation, of the player-tagged object each frame, searching again
 * while none is held.
 */
#include "Script/Camera/TrackPlayer.h"

#include "Script/Tags.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

void TrackPlayer::OnFrame() {
  if (!player) {
    engine::GameObject* car = engine::Objects::FindWithTag(kTagPlayer);
    if (!car) return;
    player = &car->transform();
  }
  transform().setPosition(player->position());
}
