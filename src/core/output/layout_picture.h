// The small picture of the layout in the Output dialog: where it sits in its frame, its
// scale, and the pixel outlines of the pages, cut frames, weeding and copies, with Y pointing
// up.
#pragma once

#include <cstdint>
#include <vector>

#include "output/output_settings.h"
#include "output/weeding.h"

namespace morvik {

// The margin in pixels between the "Layout:" frame's client rectangle and the picture area.
inline constexpr int kPictureMargin = 4;

// The picture control's place inside the frame's client rectangle, its size in pixels (the
// fitted box grown by one pixel on every side) and the pixels per millimetre.
struct PictureFit {
  int x = 0;
  int y = 0;
  int width = 1;
  int height = 1;
  double scale = 0.0;
  friend bool operator==(const PictureFit&, const PictureFit&) = default;
};

// Fits the covered size into a client rectangle of `clientWidth` x `clientHeight` pixels
// less the margin, keeping its ratio; the box is centred. A covered size that is not
// positive gives a one-pixel picture with scale 0.
PictureFit FitLayoutPicture(int clientWidth, int clientHeight, double coveredWidth,
                            double coveredLength);

enum class PictureColour : std::uint8_t { Page, Frame, Copy, Weed };  // black, blue, red, green

// Weed lines closer together than this many pixels would fill the picture with green rather
// than show where they run: the picture leaves them out and shows the border alone.
inline constexpr double kLeastWeedLinePitch = 4.0;

// A one-pixel outline with both corners inclusive, left <= right and top <= bottom.
struct PictureOutline {
  PictureColour colour = PictureColour::Page;
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const PictureOutline&, const PictureOutline&) = default;
};

// The outlines to draw in order: every page, then every cut frame, then the weeding of every
// copy in `weeding` (its weed lines, while they lie kLeastWeedLinePitch pixels apart or more,
// then its border), then every copy. A layout rectangle (x1, y1, x2, y2) becomes the corners
// (floor(x1 s) + 1, floor((L - y1) s)) and (floor(x2 s), floor((L - y2) s) + 1), L being the
// covered length, so Y points up. A weed line, which runs along X or Y, becomes the outline of
// the rectangle it spans, one pixel across it. Coordinates saturate to a bounded range, so a
// copy far outside the pages stays drawable.
std::vector<PictureOutline> PictureOutlines(const OutputSettings& settings, double scale,
                                            const std::vector<CopyWeeding>& weeding = {});

}  // namespace morvik
