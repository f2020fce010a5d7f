#pragma once
// The pictures of text meshes in the world, made from the UI's fonts.
#include <string_view>

#include "engine/render/Texture.h"
#include "engine/ui/Bitmap.h"
#include "engine/ui/Font.h"

namespace engine::detail {

/// The line's glyph pictures copied into one image of the line's box, white with the coverage in
/// alpha; where glyphs overlap (Devanagari marks) the stronger coverage wins.
Bitmap LinePicture(const TextLine& line);

/// White text on transparent, one line of `text` at `pixelSize`. Every name of a font draws with
/// the stack that covers all twelve scripts (its Latin face is the one the English labels use).
TexturePtr RasteriseWorldText(std::string_view text, std::string_view font, int pixelSize);

}  // namespace engine::detail
