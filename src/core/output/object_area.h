// The box of a drawing's visible objects on the data-specified sheet: what the Output
// command puts into OutputSettings::dataExtents for the "Object Area" size.
#pragma once

#include "model/cut_object_list.h"
#include "output/layout_rect.h"

namespace morvik {

// Active (enabled, not deleted, on a visible layer) objects only; X and Y are moved by the
// drawing's smallest X and Y where those are negative, as the sheet starts at them. An
// empty rectangle when nothing is visible.
LayoutRect ObjectArea(const CutObjectList& objects);

}  // namespace morvik
