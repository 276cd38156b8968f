// Writes large, deterministic DXF drawings of mixed entities for the reading benchmarks.
#pragma once

#include <cstdint>
#include <cstdio>  // FILE
#include <string>

namespace morvik::bench {

// R12 writes polylines as POLYLINE, VERTEX... SEQEND and no subclass markers; R2000 writes
// LWPOLYLINE, handles with owners and subclass markers, as current CAD programs do.
enum class DxfFlavour { R12, R2000 };

struct DxfGeneratorOptions {
  std::int64_t entities = 1'000'000;
  DxfFlavour flavour = DxfFlavour::R2000;
  bool crlf = false;
  std::uint64_t seed = 20240611;
};

// What a generated file holds, for the benchmark's own checks.
struct DxfGeneratorStats {
  std::int64_t bytes = 0;
  std::int64_t lines = 0;
  std::int64_t entities = 0;
  std::int64_t vertices = 0;       // polyline vertices, both flavours
  std::int64_t controlPoints = 0;  // spline control points
};

// One generator writes one drawing. The same options always give the same bytes: numbers come
// from a fixed-seed generator of our own (the standard distributions differ between
// libraries) and are printed with std::to_chars.
class DxfGenerator {
 public:
  explicit DxfGenerator(const DxfGeneratorOptions& options) : options_(options) {}

  // Writes the whole drawing to `out`. False when a write failed (errno tells why).
  bool Write(std::FILE* out, DxfGeneratorStats* stats = nullptr) const;
  // Writes the drawing to a new file at `path`. False when it cannot be created or written.
  bool WriteFile(const std::string& path, DxfGeneratorStats* stats = nullptr) const;

 private:
  DxfGeneratorOptions options_;
};

// "r12" or "r2000", as the command lines spell the flavours.
const char* FlavourName(DxfFlavour flavour);

}  // namespace morvik::bench
