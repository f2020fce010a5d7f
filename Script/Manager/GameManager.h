#pragma once
#include "engine/core/Behaviour.h"

// Kept as the scenes' game manager object; it has no behaviour of its own.
class GameManager : public engine::Behaviour {};
