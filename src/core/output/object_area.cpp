/*
 * Unites the bounds of the active objects into one box, then shifts it so that negative drawing
 * coordinates start at the sheet's zero.
 */
#include "output/object_area.h"

#include <algorithm>

namespace morvik {

LayoutRect ObjectArea(const CutObjectList& objects) {
  bool any = false;
  Bounds box;
  for (std::size_t i = 0; i < objects.Count(); ++i) {
    const CutObject& o = objects.At(i);
    if (!o.IsActive()) continue;
    if (!any) {
      box = o.bounds;
      any = true;
      continue;
    }
    box.minX = std::min(box.minX, o.bounds.minX);
    box.minY = std::min(box.minY, o.bounds.minY);
    box.maxX = std::max(box.maxX, o.bounds.maxX);
    box.maxY = std::max(box.maxY, o.bounds.maxY);
  }
  if (!any) return {};
  // With extMin.x at -5, a box from -5 to 20 becomes 0 to 25; a positive minimum shifts nothing.
  const double dx = objects.extMin.x < 0 ? objects.extMin.x : 0.0;
  const double dy = objects.extMin.y < 0 ? objects.extMin.y : 0.0;
  return {box.minX - dx, box.minY - dy, box.maxX - dx, box.maxY - dy};
}

}  // namespace morvik
