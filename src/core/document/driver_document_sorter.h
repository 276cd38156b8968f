// The document's sort: the sort driver over the production engine, with the plotter step.
#pragma once

#include <cstdint>
#include <functional>

#include "document/document_sorter.h"

namespace morvik {

class DriverDocumentSorter final : public DocumentSorter {
 public:
  // `stepMicrometres` is read at every sort, so that a changed preference counts. The task's
  // progress shows "Sorting". `pumpEvents`, asked as every sort starts, tells whether the sort
  // may process pending events through the task's pump (a few times a second and more) on its
  // way: true only while nothing the operator does can start another command, as during a
  // load, whose input lock keeps the sort's objects and document alive. Unset: never. The sort
  // has no cancel either way: it always runs to a complete order.
  explicit DriverDocumentSorter(std::function<std::int32_t()> stepMicrometres,
                                std::function<bool()> pumpEvents = {})
      : stepMicrometres_(std::move(stepMicrometres)), pumpEvents_(std::move(pumpEvents)) {}

  CutOrder Rebuild(CutObjectList& objects, const DocumentSettings& settings,
                   LoadControl& control) override;
  LeftOutObjects LeftOut() const override { return leftOut_; }

 private:
  std::function<std::int32_t()> stepMicrometres_;
  std::function<bool()> pumpEvents_;
  LeftOutObjects leftOut_;
};

}  // namespace morvik
