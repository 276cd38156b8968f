// Draws the blade path of a plotter command stream as SVG, for checking output by eye.
#pragma once

#include <string>
#include <string_view>

namespace morvik::cli {

struct RenderResult {
  std::string svg;    // the drawing, when `error` is empty
  std::string error;  // why the commands could not be read, with the byte offset
};

// Each spooled document (each page and copy; a stream may hold several, one after the other)
// becomes a panel of its own, left to right, with its number; cuts are solid, blade-up moves
// dashed. Coordinates are plotter steps with y up, as the plotter sees them.
RenderResult RenderSvg(std::string_view commands);

}  // namespace morvik::cli
