// The hook through which a drawing document rebuilds its cutting order.
#pragma once

#include "model/cut_object_list.h"
#include "model/cut_order.h"
#include "model/left_out_objects.h"
#include "model/load_control.h"
#include "output/document_settings.h"

namespace morvik {

// Implemented over the sort driver; tests give a scripted one. The document keeps the undo
// history and the modified state itself.
class DocumentSorter {
 public:
  virtual ~DocumentSorter() = default;
  // Copies the check marks of the CutSpecification's rows into the objects' enabled flags,
  // then returns a new cutting order of the enabled, not deleted objects whose removed group
  // is a copy of settings.cutOrder.removed. `control` is the task of the document: its
  // progress shows the sort, and its pump may keep the window going meanwhile.
  virtual CutOrder Rebuild(CutObjectList& objects, const DocumentSettings& settings,
                           LoadControl& control) = 0;
  // What the last Rebuild had to leave out of the order it returned; a sorter that never
  // leaves anything out keeps this default.
  virtual LeftOutObjects LeftOut() const { return {}; }
};

}  // namespace morvik
