// A document whose objects and cutting order a test lays out by hand, for the order edits
// and the cut simulation.
#pragma once

#include <memory>
#include <vector>

#include "document_fixture.h"
#include "model/line.h"
#include "model/polyline.h"

namespace morvik::test {

using Numbers = std::vector<std::vector<std::int32_t>>;

class OrderFixture : public DocumentTest {
 protected:
  DrawingDocument& d() { return *document; }
  const CutOrder& Order() { return document->Settings().cutOrder; }
  // A copy of the order for a test to change by hand; the document takes it back when the
  // statement that changed it ends.
  class OrderEdit {
   public:
    explicit OrderEdit(DrawingDocument& document)
        : document_(document), order_(document.Settings().cutOrder) {}
    ~OrderEdit() { document_.SetCutOrder(order_); }
    OrderEdit(const OrderEdit&) = delete;
    OrderEdit& operator=(const OrderEdit&) = delete;
    CutOrder* operator->() { return &order_; }

   private:
    DrawingDocument& document_;
    CutOrder order_;
  };
  OrderEdit EditOrder() { return OrderEdit(*document); }
  const CutObjectList& Objects() { return document->Objects(); }
  DrawingByHand ByHand(unsigned changes = kChangeGeometry) {
    return DrawingByHand(*document, changes);
  }

  // A line from (x, 0) to (x + 10, 0); returns its number.
  std::int32_t AddLine(double x) {
    auto line = std::make_unique<Line>();
    line->start = {x, 0};
    line->end = {x + 10, 0};
    line->RecalcBounds();
    ByHand()->Append(std::move(line));
    return static_cast<std::int32_t>(Objects().Count()) - 1;
  }
  std::int32_t AddPolyline(std::vector<Vertex> vertices, bool closed) {
    auto polyline = std::make_unique<Polyline>();
    polyline->vertices = std::move(vertices);
    polyline->polylineFlags = closed ? 1 : 0;
    polyline->layerName = "Cut";
    polyline->layerIndex = 2;
    polyline->colourNumber = 5;
    polyline->colour = MakeRgb(0, 0, 255);
    polyline->RecalcBounds();
    ByHand()->Append(std::move(polyline));
    return static_cast<std::int32_t>(Objects().Count()) - 1;
  }
  // Lines for every number the groups name, then the order of those groups.
  void Lines(const Numbers& groups) {
    std::int32_t highest = -1;
    for (const auto& group : groups) {
      for (const std::int32_t n : group) highest = std::max(highest, n);
    }
    while (static_cast<std::int32_t>(Objects().Count()) <= highest) {
      AddLine(20.0 * static_cast<double>(Objects().Count()));
    }
    SetOrder(groups);
  }
  void SetOrder(const Numbers& groups) {
    CutOrder order;
    for (const auto& numbers : groups) {
      CutGroup group;
      for (const std::int32_t n : numbers) group.items.push_back({n, 0, 0, 0});
      order.groups.push_back(group);
    }
    document->SetCutOrder(order);
  }
  Numbers GroupNumbers() {
    Numbers groups;
    for (const CutGroup& group : Order().groups) {
      std::vector<std::int32_t> numbers;
      for (const CutItem& item : group.items) numbers.push_back(item.objectIndex);
      groups.push_back(numbers);
    }
    return groups;
  }
  std::vector<std::int32_t> ItemFlags(std::size_t g, std::int32_t CutItem::*flag) {
    std::vector<std::int32_t> values;
    for (const CutItem& item : Order().groups[g].items) values.push_back(item.*flag);
    return values;
  }
  void SelectObjects(std::initializer_list<std::int32_t> numbers) {
    DrawingByHand edit(*document, kChangeSelection);
    for (std::size_t n = 0; n < edit->Count(); ++n) edit->At(n).selected = 0;
    for (const std::int32_t n : numbers) edit->At(static_cast<std::size_t>(n)).selected = 1;
  }
};

}  // namespace morvik::test
