// The layout of a job on the medium: what a document stores about its output, and the
// rectangles the layout computation derives from it for the output job and the preview.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/media_size.h"
#include "output/layout_rect.h"

namespace morvik {

inline constexpr std::int32_t kSizeModeMedia = 0;       // the whole data-specified sheet counts
inline constexpr std::int32_t kSizeModeObjectArea = 1;  // only the objects' bounding box counts

// One per document, copied whole by assignment. Every length is mm.
struct OutputSettings {
  // Stored fields, in the order of the record.
  std::string printerName;  // destination print queue
  std::string driverName;   // driver of that queue
  std::string portName;     // port of that queue; read from files, never written
  MediaSize media{std::string(kDataSpecifiedSizeName), 210.0, 297.0};
  std::int32_t copies = 1;  // repeats of the whole job, 1..999
  // kSizeModeMedia or kSizeModeObjectArea. Never written, so a reopened drawing starts with
  // Media Size; not compared either.
  std::int32_t dataSizeMode = kSizeModeMedia;
  std::int32_t scalePercent = 100;  // 1..400
  std::int32_t rotation = 0;        // degrees: 0, 90, 180 or 270
  bool offsetOn = false;
  double offsetX = 0.0;  // mm
  double offsetY = 0.0;  // mm
  bool cutFrameOn = false;
  double cutFrameDistance = 0.0;  // mm between a copy and its frame, 0..50
  bool feedOn = false;
  std::int32_t feedFromEnd = 1;  // 0 from the start point, 1 from the end point
  double feedLength = 0.0;       // mm, 0..16000
  bool tilingOn = false;
  std::int32_t firstPage = 1;  // from 1
  std::int32_t lastPage = 1;   // not below firstPage; -1 up to the last page
  double overlap = 0.0;        // mm between neighbouring pages, 0..100
  bool matrixOn = false;
  std::int32_t verticalLines = 1;   // copies along Y, 1..100
  double verticalMargin = 10.0;     // mm between copies along Y, 0..100
  std::int32_t horizontalRows = 1;  // copies along X, 1..100
  double horizontalMargin = 10.0;   // mm between copies along X, 0..100

  // Shop-floor options of the job, all off by default; kept in a record of their own.
  bool overcutOn = false;
  double overcutLength = 1.0;  // mm a closed outline is cut on past its start, 0..2
  bool weedBorderOn = false;
  double weedBorderDistance = 5.0;  // mm from the copy's objects to its weed border, 1..100
  bool weedLinesOn = false;
  double weedLineSpacing = 50.0;  // mm between weed lines, 5..1000
  double weedClearance = 2.0;     // mm weed lines keep from every object, 0.5..50

  // Computed by the layout and never stored (they are copied with the record).
  LayoutRect dataRect;      // the scaled, rotated drawing before it is placed
  std::int32_t pagesX = 1;  // page counts; page k (from 0) is column k / pagesY, row k % pagesY
  std::int32_t pagesY = 1;
  double coveredWidth = 0.0;  // the size the pages cover
  double coveredLength = 0.0;
  // Twice the cut frame distance in 0.01 mm rounded up, X then Y; 0 without a cut frame.
  std::array<std::int32_t, 2> copyExtra{0, 0};
  // The data-specified sheet, set by the document when a drawing is loaded.
  double dataMediaWidth = 0.0;
  double dataMediaLength = 0.0;
  LayoutRect dataExtents;  // the visible objects' box, in the sheet's coordinates
  std::vector<LayoutRect> pageRects;
  std::vector<LayoutRect> frameRects;  // frame k surrounds copy k
  std::vector<LayoutRect> copyRects;

  // False while every job option (overcut and weeding) has its default: then their record
  // is not written at all.
  bool HasJobOptions() const;

  // Compares the stored fields only: dataSizeMode and the computed fields do not count.
  friend bool operator==(const OutputSettings& a, const OutputSettings& b);
};

}  // namespace morvik
