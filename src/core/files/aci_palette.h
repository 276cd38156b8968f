// The 256 colours that DXF colour numbers stand for.
#pragma once

#include <array>

#include "model/geometry.h"

namespace morvik {

// Index = DXF colour number 0..255. These values are part of the stored format: colour rows
// of the CutSpecification are named after them and those names are saved in CUT files.
extern const std::array<Rgb, 256> AciPalette;

}  // namespace morvik
