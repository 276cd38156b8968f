// A stand-in for the sort driver: one group per layer, objects in number order.
#pragma once

#include <cstdint>
#include <functional>

#include "conditions/condition_assignment.h"
#include "document/document_sorter.h"

namespace morvik::test {

// Predictable orders make the undo tests readable: layer 0's objects form group 0 and so on,
// layers without cuttable objects give no group. Layer rows' check marks enable objects, as
// the real sorter does for the layer method.
class LayerSorter : public DocumentSorter {
 public:
  int calls = 0;
  // Runs inside every Rebuild: what the document looks like in the middle of a sort.
  std::function<void()> duringRebuild;

  CutOrder Rebuild(CutObjectList& objects, const DocumentSettings& settings,
                   LoadControl&) override {
    ++calls;
    if (duringRebuild) duringRebuild();
    const CutSpecification& cutSpecification = settings.cutSpecification;
    if (cutSpecification.cutMethod == kCutMethodLayer) {
      for (const CutSpecRow& row : cutSpecification.layerRows) {
        objects.EnableByLayer(row.key, row.checked);
      }
    }
    CutOrder order;
    order.removed = settings.cutOrder.removed;
    std::int32_t highestLayer = 0;
    for (std::size_t n = 0; n < objects.Count(); ++n) {
      if (objects.At(n).layerIndex > highestLayer) highestLayer = objects.At(n).layerIndex;
    }
    for (std::int32_t layer = 0; layer <= highestLayer; ++layer) {
      CutGroup group;
      for (std::size_t n = 0; n < objects.Count(); ++n) {
        const CutObject& object = objects.At(n);
        if (object.layerIndex == layer && object.IsActive()) {
          group.items.push_back({static_cast<std::int32_t>(n), 0, 0, 0});
        }
      }
      if (!group.items.empty()) order.groups.push_back(group);
    }
    return order;
  }
};

}  // namespace morvik::test
