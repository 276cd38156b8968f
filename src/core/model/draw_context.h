// What one view draws the cut objects with: the mapping to its device, the clip, and what it
// shows. Each view makes its own for a paint; drawing only reads it.
#pragma once

#include <cstdint>
#include <optional>

#include "model/drawing_mapping.h"
#include "model/geometry.h"

namespace morvik {

// A value, so that two views of one document (the drawing window and a preview, say) draw
// with their own zoom, rotation and arrows without either seeing the other's: nothing of it
// is kept in the document, its object list or its objects.
struct DrawContext {
  DrawContext() = default;
  explicit DrawContext(const DrawingMapping& drawing) : mapping(drawing) {}

  // The drawing point on the device: the mapping at this zoom, origin and rotation.
  DevicePoint MapToDevice(Point p) const { return mapping.ToDevice(p, zoom, origin, rotation); }

  // Clips to the rectangle widened outwards to whole drawing units at the current zoom (set
  // the zoom first), plus one device unit, and shifts what is drawn back by the rectangle's
  // corner; std::nullopt draws without clipping.
  void SetClipRect(const std::optional<DeviceRect>& rect);

  // The drawing's extents (see DrawingMapping); CutObjectList::Mapping gives a list's.
  DrawingMapping mapping;
  // Device units per 0.001 mm.
  double zoom = 1.0;
  // Where the content's corner lands on the device.
  DevicePoint origin;
  std::int32_t rotation = 0;  // 0, 90, 180 or 270 degrees
  DeviceRect clipRect;        // empty = no clipping
  DevicePoint clipOrigin;     // subtracted from clipped segments
  // Every drawn object also shows its cutting direction (an arrow head at the end of the
  // cut, two in the middle of a divided one), as the cut item's flags give it.
  bool arrows = false;
  // The dotted pen of selected objects.
  Rgb selectionColour = kDefaultSelectionColour;
};

}  // namespace morvik
