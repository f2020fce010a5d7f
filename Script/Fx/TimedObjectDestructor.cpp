/*
 * Schedules DestroyNow on creation; it detaches the children first if asked, so they outlive the
 * object.
 */
#include "Script/Fx/TimedObjectDestructor.h"

#include "engine/core/Engine.h"

void TimedObjectDestructor::OnCreate() { invoke<&TimedObjectDestructor::DestroyNow>(timeOut); }

void TimedObjectDestructor::DestroyNow() {
  if (detachChildren) transform().detachChildren();
  engine::Objects::Destroy(gameObject());
}
