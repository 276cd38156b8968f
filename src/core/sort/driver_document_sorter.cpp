// The document's sort over the sort driver.
#include "sort/driver_document_sorter.h"

#include "conditions/condition_table.h"
#include "sort/cut_sorter.h"
#include "sort/sort_driver.h"

namespace morvik {

// Engine, driver and condition table are built afresh on each call, so they carry nothing from one
// sort to the next.
CutOrder DriverDocumentSorter::Rebuild(CutObjectList& objects, const DocumentSettings& settings) {
  SortDriver::ApplyCutSpecification(objects, settings.cutSpecification);
  CutSorter engine;
  SortDriver driver(engine, progress_);
  ConditionTable table;
  const SortRequest request{settings.sortSettings, settings.outputSettings.scalePercent,
                            settings.outputSettings.rotation, stepMicrometres_()};
  // The settings are const here: the removed entries of their present cut order go in, and storing
  // the returned order is left to the caller.
  return driver.Rebuild(objects, settings.cutSpecification, table, request,
                        settings.cutOrder.removed);
}

}  // namespace morvik
