// Object ownership, drawing every object and enabling by layer or colour.
#include "model/cut_object_list.h"

#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"

namespace morvik {

std::unique_ptr<CutObject> CutObjectList::CreateObject(std::int32_t kind) {
  switch (kind) {
    case kKindLine: return std::make_unique<Line>();
    case kKindPolyline: return std::make_unique<Polyline>();
    case kKindArc: return std::make_unique<Arc>();
    case kKindCircle: return std::make_unique<Circle>();
    case kKindEllipse: return std::make_unique<Ellipse>();
    case kKindSpline: return std::make_unique<Spline>();
    default: return nullptr;
  }
}

void CutObjectList::DrawAll(Canvas& device, const DrawContext& context) const {
  for (const auto& object : objects_) object->Draw(device, context);
}

void CutObjectList::EnableByLayer(std::int32_t layer, std::int32_t value) {
  for (auto& object : objects_) {
    if (object->layerIndex == layer) object->enabled = value;
  }
}

void CutObjectList::EnableByColour(Rgb colourValue, std::int32_t value) {
  for (auto& object : objects_) {
    if (object->colour == colourValue) object->enabled = value;
  }
}

}  // namespace morvik
