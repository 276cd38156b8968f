// The reference side of the comparing benchmarks: compiled with `morvik` standing for the
// namespace of the code before its speed-up (bench/reference).
#include "bench_side.inc"

namespace bench_side {
std::unique_ptr<Encoder> ReferenceEncoder() { return std::make_unique<EncoderSide>(); }
std::unique_ptr<CutFiles> ReferenceCutFiles() { return std::make_unique<CutFilesSide>(); }
std::unique_ptr<Sorting> ReferenceSorting() { return std::make_unique<SortingSide>(); }
std::unique_ptr<SvgReading> ReferenceSvgReading() { return std::make_unique<SvgReadingSide>(); }
std::unique_ptr<DxfReading> ReferenceDxfReading() { return std::make_unique<DxfReadingSide>(); }
}  // namespace bench_side
