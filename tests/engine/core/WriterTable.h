#pragma once
// The table the crash-safety writer fills beside its keys: one row per purchase group, keyed by
// the group's number.
#include "engine/core/Prefs.h"

inline const engine::TableLayout kPurchases{
    "purchases", {{"purchase", engine::TableColumn::Kind::Integer}, {"coins", engine::TableColumn::Kind::Integer}}, 1};
