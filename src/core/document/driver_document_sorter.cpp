// The document's sort over the sort driver.
#include "document/driver_document_sorter.h"

#include "conditions/condition_table.h"
#include "sort/cut_sorter.h"
#include "sort/sort_driver.h"

namespace morvik {

CutOrder DriverDocumentSorter::Rebuild(CutObjectList& objects, const DocumentSettings& settings,
                                       LoadControl& control) {
  // Events are processed only when the caller says it is safe: while a load locks the input.
  SortPump pump;
  const bool pumping = pumpEvents_ && pumpEvents_();
  if (pumping) {
    pump = SortPump([&control] { control.PumpEvents(); });
    control.PumpEvents();  // whatever ran before the sort has had its time
  }
  SortPump* const hook = pumping ? &pump : nullptr;
  SortDriver::ApplyCutSpecification(objects, settings.cutSpecification, hook);
  CutOrder order;
  {
    CutSorter engine;
    SortDriver driver(engine, control.progress(), hook);
    // A cancel of the task ends the travel search early, keeping the order it has reached;
    // one left over from before the sort (Escape in the view sets it at any time) does not.
    const bool staleCancel = control.Cancelled();
    driver.SetStop([&control, staleCancel] { return !staleCancel && control.Cancelled(); });
    ConditionTable table;
    const SortRequest request{settings.sortSettings, settings.outputSettings.scalePercent,
                              settings.outputSettings.rotation, stepMicrometres_()};
    order = driver.Rebuild(objects, settings.cutSpecification, table, request,
                           settings.cutOrder.removed);
    leftOut_ = driver.LeftOut();
    engine.Release();
  }
  if (pumping) control.PumpEvents();  // the engine's stores have been freed
  return order;
}

}  // namespace morvik
