// The per-document settings bundle, copied whole by assignment.
#pragma once

#include "conditions/condition_assignment.h"
#include "model/cut_order.h"
#include "output/output_settings.h"
#include "sort/sort_settings.h"

namespace morvik {

struct DocumentSettings {
  CutSpecification cutSpecification;
  OutputSettings outputSettings;
  SortSettings sortSettings;
  CutOrder cutOrder;

  // Back to the defaults of every member, as a CUT load does before it reads the bundle.
  void Reset() { *this = DocumentSettings{}; }
  friend bool operator==(const DocumentSettings&, const DocumentSettings&) = default;
};

}  // namespace morvik
