// Today's side of the comparing benchmarks.
#include "bench_side.inc"

namespace bench_side {
// Each factory gives its caller sole ownership of a new adapter from bench_side.inc, held through
// the abstract interface, so the caller needs no core type.
std::unique_ptr<Encoder> CurrentEncoder() { return std::make_unique<EncoderSide>(); }
std::unique_ptr<CutFiles> CurrentCutFiles() { return std::make_unique<CutFilesSide>(); }
std::unique_ptr<Sorting> CurrentSorting() { return std::make_unique<SortingSide>(); }
std::unique_ptr<SvgReading> CurrentSvgReading() { return std::make_unique<SvgReadingSide>(); }
std::unique_ptr<DxfReading> CurrentDxfReading() { return std::make_unique<DxfReadingSide>(); }
}  // namespace bench_side
