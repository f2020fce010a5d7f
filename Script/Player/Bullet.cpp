/*
 * Sets its own timed destruction when created, and a contact destroys it sooner.
 */
#include "Script/Player/Bullet.h"

#include "engine/core/Engine.h"

void Bullet::OnCreate() { engine::Objects::Destroy(gameObject(), DestroyTime); }

void Bullet::OnContact(const engine::Contact&) { engine::Objects::Destroy(gameObject()); }
