#pragma once
namespace content {

/// Lets navigation agents drive the rigid body on their object (police, enemy cars), so contacts
/// see the real speed; agents on objects without a body move their transform (the helicopter).
void DriveAgentBodies();

}  // namespace content
