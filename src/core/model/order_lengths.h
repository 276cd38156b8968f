// How far the blade travels down and up when a cutting order is cut: what the operator
// weighs an order edit by.
#pragma once

#include <vector>

#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/geometry.h"

namespace morvik {

// Drawing millimetres, unscaled.
struct OrderLengths {
  double cut = 0.0;     // along the outlines, blade down
  double travel = 0.0;  // between cuts, blade up: from where one cut ends to where the next
                        // begins, and across a divided cut from its middle to its far end
};

// The points of an object in the order the blade meets them (end to start when reversed),
// curves at one degree.
std::vector<Point> CutPath(const CutObject& object, bool reversed);

// Where an item's cut begins and where the blade lifts at its end (the middle of a divided
// cut). False for an object with no outline.
struct CutEnds {
  Point start;
  Point end;
};
bool CutEndsOf(const CutObject& object, const CutItem& item, CutEnds& ends);

// The lengths of `order`, groups and items in order. Items naming objects that do not exist
// or are inactive are left out; the first cut's approach from the plotter's origin is not
// counted, since no order edit changes it.
OrderLengths MeasureOrder(const CutOrder& order, const CutObjectList& objects);

}  // namespace morvik
