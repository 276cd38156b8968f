// Fitting a picture of one aspect ratio into an area of another, for thumbnails, grid cells
// and the preview.
#pragma once

#include "model/geometry.h"

namespace morvik {

struct FittedRect {
  DeviceRect rect;     // inside the area, relative to its top-left corner
  double scale = 0.0;  // area pixels per unit of the fitted width and height
};

// Fits `width` × `height` (any unit) into an area of `areaWidth` × `areaHeight` pixels, keeping
// the aspect ratio, centred in the direction with room to spare. Conversions to pixels
// truncate toward zero, as the grid's and the preview's layout always did. A rectangle empty
// in one direction is widened by one pixel there, so that a single straight line still shows.
// A size that is zero, negative or not finite counts as zero; when both are zero there is
// nothing to scale and the result is one pixel in the middle of the area with scale 0.
FittedRect FitRect(int areaWidth, int areaHeight, double width, double height);

// The white paper of a drawing with these extents (mm) fitted into the area: the paper
// reaches from the origin, or from the extents' minimum where that is negative, to their
// maximum, as in the drawing view. Its scale is in pixels per 0.001 mm, the zoom that the
// objects draw with.
FittedRect FitDrawing(int areaWidth, int areaHeight, Point extMin, Point extMax);

}  // namespace morvik
