// The name of a colour row.
#include "conditions/layer_colour_row.h"

#include <cstdio>  // std::snprintf

namespace morvik {

std::string ColourRowName(Rgb colour) {
  char text[32];
  std::snprintf(text, sizeof text, "RGB(%3u, %3u, %3u)", colour & 0xFFu, (colour >> 8) & 0xFFu,
                (colour >> 16) & 0xFFu);
  return text;
}

}  // namespace morvik
