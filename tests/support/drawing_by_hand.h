// A document's objects laid out by hand, for tests and benchmarks that need objects, marks or
// extents no file gives. The document's views are told when the edit ends, as they are after
// the document's own operations; a temporary edit ends with its statement:
//   DrawingByHand(document, kChangeSelection)->At(2).selected = 1;
#pragma once

#include "document/document_observer.h"
#include "document/drawing_document.h"
#include "model/cut_object_list.h"

namespace morvik {

class DrawingByHand {
 public:
  explicit DrawingByHand(DrawingDocument& document, unsigned changes = kChangeGeometry)
      : document_(document), changes_(changes) {}
  ~DrawingByHand() { document_.Notify(changes_); }
  DrawingByHand(const DrawingByHand&) = delete;
  DrawingByHand& operator=(const DrawingByHand&) = delete;

  CutObjectList& Objects() { return document_.objects_; }
  CutObjectList* operator->() { return &document_.objects_; }

 private:
  DrawingDocument& document_;
  unsigned changes_;
};

}  // namespace morvik
