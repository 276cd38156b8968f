// One row of a CutSpecification: a layer or a drawing colour and its media per pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/geometry.h"

namespace morvik {

// At most this many passes; the CutSpecification dialog pads and cuts rows to it.
inline constexpr std::size_t kMaxPasses = 5;

struct CutSpecRow {
  // Layer rows: the layer's position in the layer list (from 0). Colour rows: the drawing
  // colour number 0..255 of the row's objects.
  std::int32_t key = 0;
  // Layer rows: the layer's name; colour rows: ColourRowName of the colour.
  std::string name;
  // For colour rows the object colour the row paints and matches when enabling objects.
  Rgb colour = 0;
  // 1: the row's objects are cut; 0: left out of sorting and output.
  std::int32_t checked = 1;
  // Media names for the 1st, 2nd... pass; " " or "" = nothing cut in that pass.
  std::vector<std::string> mediaSlots;

  // Two rows differ when any field differs, the number of slots included.
  friend bool operator==(const CutSpecRow&, const CutSpecRow&) = default;
};

// "RGB(%3d, %3d, %3d)" with the red, green and blue parts of `colour`.
std::string ColourRowName(Rgb colour);

}  // namespace morvik
