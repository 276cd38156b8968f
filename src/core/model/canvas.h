// The drawing device port: what a cut object needs to draw itself on a display.
#pragma once

#include <cstddef>  // size_t

#include "model/geometry.h"

namespace morvik {

enum class PenStyle { Solid, Dotted };

struct DeviceSegment {
  DevicePoint from;
  DevicePoint to;
  friend bool operator==(const DeviceSegment&, const DeviceSegment&) = default;
};

// Objects select a pen (and a hollow brush): solid for an object, dotted for a selected one,
// which a display may draw wider so that the selection stands out. They draw their clipped
// line segments in device units, then restore what the device had before. The GUI implements this
// with QPainter; tests record the calls. Segments come in batches, one per object, so that a
// drawing of many objects costs one virtual call per object rather than per segment.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void SelectPen(PenStyle style, Rgb colour) = 0;
  virtual void DrawSegments(const DeviceSegment* segments, std::size_t count) = 0;
  virtual void RestorePen() = 0;
};

}  // namespace morvik
