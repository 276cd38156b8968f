// Reads a DXF file with dxflib into Morvik's drawing model, the reference the reader is timed
// against.
#pragma once

#include <string>

#include "model/cut_object_list.h"
#include "model/layer_list.h"

namespace morvik::bench {

// Fills the empty `layers` and `objects` with what dxflib reports: the layer table, the
// header's extents, limits and angle direction, and one object per LINE, ARC, CIRCLE,
// ELLIPSE, LWPOLYLINE or POLYLINE (vertices with bulges) and SPLINE (control points, fit
// points, knots), each with its layer name and raw colour number. Nothing is resolved
// afterwards (no bounds, layer indices or RGB colours): this is the parse alone. False when
// dxflib cannot open the file.
bool LoadWithDxflib(const std::string& path, LayerList& layers, CutObjectList& objects);

}  // namespace morvik::bench
