// What the benchmarks that compare today's code with the code before its speed-up call on
// either side: each side is compiled against its own core, so nothing here names a core type.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace bench_side {

// Plotter command encoding of one generated 1,000,000-object drawing.
class Encoder {
 public:
  virtual ~Encoder() = default;
  // Encodes the whole drawing at the rotation; returns the bytes of text, and a digest of
  // them in `digest`.
  virtual std::size_t Encode(int rotation, std::size_t& digest) = 0;
};
std::unique_ptr<Encoder> CurrentEncoder();
std::unique_ptr<Encoder> ReferenceEncoder();

// Saving and loading one drawing as a CUT file.
class CutFiles {
 public:
  virtual ~CutFiles() = default;
  // Loads the drawing to save from `path`; false when it cannot be loaded.
  virtual bool Open(const std::string& path) = 0;
  // Seconds to save it to `path`, or a negative number when the save fails.
  virtual double Save(const std::string& path) = 0;
  // Seconds to load `path`, or a negative number when the load fails.
  virtual double Load(const std::string& path) = 0;
};
std::unique_ptr<CutFiles> CurrentCutFiles();
std::unique_ptr<CutFiles> ReferenceCutFiles();

// Sorting one drawing through a drawing document, as the desktop's Sort does.
class Sorting {
 public:
  // The stretches of a sort, in the order the engine goes through them: the check marks
  // applied, feeding, joining, the chain boxes, the nesting, the ranking, the groups.
  static constexpr int kPhases = 7;
  struct Result {
    double seconds = -1;  // negative when the sort failed
    std::uint64_t digest = 0;  // of the order: objects, directions and joints by group
    std::size_t groups = 0;
    std::array<double, kPhases> phaseSeconds{};
  };
  virtual ~Sorting() = default;
  // Opens the drawing at `path` (a DXF drawing is sorted as it opens); false when it fails.
  virtual bool Open(const std::string& path) = 0;
  // Sorts the opened drawing again: `priority` 0 standard, 1 distance, 2 feed direction.
  virtual Result Sort(int priority) = 0;
};
std::unique_ptr<Sorting> CurrentSorting();
std::unique_ptr<Sorting> ReferenceSorting();

// Reading one SVG drawing from memory.
class SvgReading {
 public:
  struct Result {
    double seconds = -1;
    int result = -1;  // the FileResult, as a number
    std::size_t objects = 0;
    // Of the whole model: the layers, every object's record, layer, colour and bounds, the
    // extents and limits, and the import notes.
    std::uint64_t digest = 0;
  };
  virtual ~SvgReading() = default;
  virtual Result Load(const char* data, std::size_t size) = 0;
};
std::unique_ptr<SvgReading> CurrentSvgReading();
std::unique_ptr<SvgReading> ReferenceSvgReading();

// Reading one DXF drawing.
class DxfReading {
 public:
  struct Result {
    double seconds = -1;  // the drawing freed after the clock stopped
    int result = -1;      // the FileResult, as a number
    std::size_t objects = 0;
    // Of the whole model: the layers, every object's record, layer, colour and bounds, the
    // extents, limits and angle direction.
    std::uint64_t digest = 0;
  };
  virtual ~DxfReading() = default;
  // `threads` and `leastShare` as DxfLoadThreads takes them.
  virtual Result Load(const std::string& path, unsigned threads, std::int64_t leastShare) = 0;
  // Seconds to read the header, tables and entities of `path` on the calling thread into
  // objects, without their bounds or layers (what the reader alone costs), the drawing freed
  // after the clock stopped; negative when the file cannot be read.
  virtual double Parse(const std::string& path) = 0;
};
std::unique_ptr<DxfReading> CurrentDxfReading();
std::unique_ptr<DxfReading> ReferenceDxfReading();

}  // namespace bench_side
