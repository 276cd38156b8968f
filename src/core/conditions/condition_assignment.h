// Which media cut which pass, per drawing colour or per layer; one per document.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "conditions/layer_colour_row.h"

namespace morvik {

inline constexpr std::int32_t kCutMethodLayer = 1;
inline constexpr std::int32_t kCutMethodColor = 2;

struct CutSpecification {
  // kCutMethodLayer: conditions per layer; any other value (kCutMethodColor): per colour.
  std::int32_t cutMethod = kCutMethodLayer;
  // Row order matters: the Layer and Color sort modes cut row by row in this order.
  std::vector<CutSpecRow> colourRows;  // one per drawing colour in the drawing
  std::vector<CutSpecRow> layerRows;   // one per layer, in layer-list order
  // The media (in the settings folder) giving the default conditions; " " when none.
  std::string defaultSettingName = " ";

  // The rows the method chooses between.
  const std::vector<CutSpecRow>& MethodRows() const {
    return cutMethod == kCutMethodLayer ? layerRows : colourRows;
  }

  friend bool operator==(const CutSpecification&, const CutSpecification&) = default;
};

}  // namespace morvik
