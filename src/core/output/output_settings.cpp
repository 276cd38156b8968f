// What makes two OutputSettings records differ.
#include "output/output_settings.h"

namespace morvik {

// Equality and the default check for the settings record, both written out field by field, so a
// new stored field takes part only once it is added here. Lengths are compared exactly, with no
// tolerance: an overlap of 5.0 and one of 5.001 make two records differ. Recomputing the layout
// leaves two equal records equal, since none of its results are compared.
bool operator==(const OutputSettings& a, const OutputSettings& b) {
  return a.printerName == b.printerName && a.driverName == b.driverName &&
         a.portName == b.portName && a.media == b.media && a.copies == b.copies &&
         a.scalePercent == b.scalePercent && a.rotation == b.rotation && a.offsetOn == b.offsetOn &&
         a.offsetX == b.offsetX && a.offsetY == b.offsetY && a.cutFrameOn == b.cutFrameOn &&
         a.cutFrameDistance == b.cutFrameDistance && a.feedOn == b.feedOn &&
         a.feedFromEnd == b.feedFromEnd && a.feedLength == b.feedLength &&
         a.tilingOn == b.tilingOn && a.firstPage == b.firstPage && a.lastPage == b.lastPage &&
         a.overlap == b.overlap && a.matrixOn == b.matrixOn && a.verticalLines == b.verticalLines &&
         a.verticalMargin == b.verticalMargin && a.horizontalRows == b.horizontalRows &&
         a.horizontalMargin == b.horizontalMargin && a.overcutOn == b.overcutOn &&
         a.overcutLength == b.overcutLength && a.weedBorderOn == b.weedBorderOn &&
         a.weedBorderDistance == b.weedBorderDistance && a.weedLinesOn == b.weedLinesOn &&
         a.weedLineSpacing == b.weedLineSpacing && a.weedClearance == b.weedClearance;
}

bool OutputSettings::HasJobOptions() const {
  const OutputSettings defaults;
  // A changed length counts even while its switch is off: overcutLength 1.5 with overcutOn false
  // gives true.
  return overcutOn != defaults.overcutOn || overcutLength != defaults.overcutLength ||
         weedBorderOn != defaults.weedBorderOn ||
         weedBorderDistance != defaults.weedBorderDistance || weedLinesOn != defaults.weedLinesOn ||
         weedLineSpacing != defaults.weedLineSpacing || weedClearance != defaults.weedClearance;
}

}  // namespace morvik
