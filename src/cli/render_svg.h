// Draws the blade path of a plotter command stream as SVG, for checking output by eye.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvik::cli {

struct RenderResult {
  std::string svg;    // the drawing, when `error` is empty
  std::string error;  // why the commands could not be read, with the byte offset
};

struct RenderOptions {
  int stepMicrometres =
      100;  // the plotter step the commands were written for (width, height in mm)
  // A picture of more points than this is refused: no viewer would show it, and its text
  // would run to hundreds of megabytes.
  std::size_t maxPoints = 10'000'000;
};

// Each spooled document (each page and copy; a stream may hold several, one after the other)
// becomes a panel of its own, left to right, with its number and, where the document sets
// one, its writing window (the page on the medium) outlined and its size given in mm; cuts
// are solid, blade-up moves dashed. Coordinates are plotter steps with y up, as the plotter
// sees them; the picture's width and height are in mm. Styles are presentation attributes,
// so that every renderer shows the same lines.
RenderResult RenderSvg(std::string_view commands, const RenderOptions& options = {});

// Reads a whole command file into `text`. Only a regular file is read (a directory or a FIFO
// is refused without waiting on it); on failure `error` holds the message, the path and the
// system's reason.
bool ReadCommandFile(const std::string& path, std::string& text, std::string& error);

}  // namespace morvik::cli
