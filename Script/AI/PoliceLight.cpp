/*
 * A repeating timer flips one flag, and the two lamps show it in opposite states.
 */
#include "Script/AI/PoliceLight.h"

#include "engine/render/MeshRenderer.h"

void PoliceLight::OnCreate() { invokeEvery<&PoliceLight::ChangeLight>(1.0f, 0.1f); }

void PoliceLight::ChangeLight() {
  RedLight = !RedLight;
  if (Blue) Blue->setEnabled(!RedLight);
  if (Red) Red->setEnabled(RedLight);
}
