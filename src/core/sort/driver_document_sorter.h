// The document's sort: the sort driver over the production engine, with the plotter step.
#pragma once

#include <cstdint>
#include <functional>

#include "model/document_sorter.h"
#include "model/progress.h"

namespace morvik {

class DriverDocumentSorter final : public DocumentSorter {
 public:
  // `stepMicrometres` is read at every sort, so that a changed preference counts; `progress`
  // shows "Sorting". Neither is owned.
  DriverDocumentSorter(std::function<std::int32_t()> stepMicrometres, Progress& progress)
      : stepMicrometres_(std::move(stepMicrometres)), progress_(progress) {}

  CutOrder Rebuild(CutObjectList& objects, const DocumentSettings& settings) override;

 private:
  std::function<std::int32_t()> stepMicrometres_;
  Progress& progress_;
};

}  // namespace morvik
