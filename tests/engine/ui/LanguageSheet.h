#pragma once
// The twelve interface languages' sample texts on one canvas, and the check that each row shows ink.
#include <cstdint>
#include <vector>

#include "UiFixture.h"
#include "engine/ui/Text.h"

namespace uitest {

/// One row per language on a panel of the fixture's canvas.
std::vector<engine::Text*> BuildSheet(UiFixture& f);
/// Each row holds enough light ink (the label's colour) to be glyphs, not missing-glyph boxes.
void ExpectInkOnEveryRow(const std::vector<engine::Text*>& labels, const uint8_t* rgba, int width);

}  // namespace uitest
