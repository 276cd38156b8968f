// The document's sort: the sort driver over the production engine, with the plotter step.
#pragma once

#include <cstdint>
#include <functional>

#include "document/document_sorter.h"
#include "model/progress.h"

namespace morvik {

class DriverDocumentSorter final : public DocumentSorter {
 public:
  // `stepMicrometres` is read at every sort, so that a changed preference counts; `progress`
  // shows "Sorting". Neither is owned. `pumpEvents`, asked as every sort starts, tells
  // whether the sort may process pending events (PumpEvents, a few times a second and more)
  // on its way: true only while nothing the operator does can start another command, as
  // during a load, whose input lock keeps the sort's objects and document alive. Unset:
  // never. The sort has no cancel either way: it always runs to a complete order.
  DriverDocumentSorter(std::function<std::int32_t()> stepMicrometres, Progress& progress,
                       std::function<bool()> pumpEvents = {})
      : stepMicrometres_(std::move(stepMicrometres)),
        progress_(progress),
        pumpEvents_(std::move(pumpEvents)) {}

  CutOrder Rebuild(CutObjectList& objects, const DocumentSettings& settings) override;
  LeftOutObjects LeftOut() const override { return leftOut_; }

 private:
  std::function<std::int32_t()> stepMicrometres_;
  Progress& progress_;
  std::function<bool()> pumpEvents_;
  LeftOutObjects leftOut_;
};

}  // namespace morvik
