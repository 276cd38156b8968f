// The DXF drawing generator: header, tables, a mix of entities, in two flavours and line ends.
#include "dxf_generator.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>

namespace morvik::bench {

namespace {

// splitmix64: tiny, fast and the same everywhere.
class Rng {
 public:
  // The seed is the whole state, so two generators with equal seeds give equal sequences; Write
  // depends on this to run the same drawing twice.
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  double Between(double low, double high) { return low + (high - low) * Unit(); }
  // Uniform in [low, high].
  int Int(int low, int high) {
    // The + 1 makes `high` reachable: Int(0, 99) takes Next() % 100. `low` must not exceed `high`;
    // with high = low - 1 the divisor would be zero.
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  // Spends one random number whatever the outcome. Unit() stays below 1, so a p of 1 is always
  // true and a p of 0 never.
  bool Chance(double p) { return Unit() < p; }

 private:
  std::uint64_t state_;
};

struct LayerDef {
  const char* name;
  int colour;  // negative: the layer is off
  int weight;  // share of the entities drawn on it
};

// A cutting job as shops draw them. The long name does not fit a short-string buffer, so
// its objects carry a heap-held layer name, as real drawings' objects sometimes do.
constexpr std::array<LayerDef, 8> kLayers{{
    {"0", 7, 10},
    {"CUT", 1, 30},
    {"KISS-CUT", 3, 15},
    {"CREASE", 5, 10},
    {"PERFORATION", 6, 8},
    {"Outline_Text", 2, 15},
    {"REGISTRATION", 4, 2},
    {"Construction-Geometry-Reference", -8, 10},
}};

// Summed at compile time, so PickLayer's range follows any change to the table. The weights now
// add up to 100, which makes each one a percentage.
constexpr int kLayerWeightTotal = [] {
  int total = 0;
  for (const LayerDef& layer : kLayers) total += layer.weight;
  return total;
}();

// Starts inside out, so the first Add sets all four sides. A single point leaves minX equal to
// maxX, which Empty() does not count as empty.
struct Box {
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  void Add(double x, double y) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  bool Empty() const { return maxX < minX; }
};

constexpr double kPi = std::numbers::pi;

constexpr std::size_t kFlushSize = 1 << 20;

// Buffered group writer. A dry emitter formats and counts but writes nothing: the first
// pass only finds the extents that the header must state before the entities.
class Emitter {
 public:
  Emitter(std::FILE* out, bool crlf) : out_(out), eol_(crlf ? "\r\n" : "\n") {
    // A group is appended whole before the size is tested, so the buffer can pass kFlushSize; the
    // extra 4096 bytes take up that overshoot without a reallocation.
    buffer_.reserve(kFlushSize + 4096);
  }

  // Every group goes through here as two lines, the code and then the value, so code 8 becomes "
  // 8" followed by the layer name. A write failure during the flush is not returned; it stays in
  // failed_ until the end.
  void Group(int code, std::string_view value) {
    char text[8];
    const auto [end, error] = std::to_chars(text, text + sizeof text, code);
    const std::size_t width = static_cast<std::size_t>(end - text);
    // Codes are right-aligned in three columns, as CAD programs write them.
    if (width < 3) buffer_.append(3 - width, ' ');
    buffer_.append(text, width);
    buffer_.append(eol_);
    buffer_.append(value);
    buffer_.append(eol_);
    lines_ += 2;
    if (buffer_.size() >= kFlushSize) Flush();
  }

  // Reals with six decimals.
  void Real(int code, double value) {
    // to_chars ignores the locale, so the decimal separator is a point everywhere: 1.5 becomes
    // "1.500000". The 64 characters suit drawing coordinates, not values of the size of Box's
    // 1e300 start.
    char text[64];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    Group(code, std::string_view(text, static_cast<std::size_t>(end - text)));
  }

  // Integers right-aligned in six columns (nine for counts of group 90), as written by CAD.
  void Int(int code, long long value) {
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    const std::string digits(text, end);
    const std::size_t columns = code == 90 ? 9 : 6;
    // The min keeps the unsigned subtraction from wrapping when the number is wider than its
    // column: 1 gets five spaces in front, a seven-digit number none.
    std::string padded(columns - std::min(columns, digits.size()), ' ');
    padded += digits;
    Group(code, padded);
  }

  // Handles are hexadecimal without a prefix. to_chars gives lower-case digits, so they are raised
  // afterwards: 0x1F is written as "1F".
  void Handle(int code, std::uint64_t handle) {
    char text[24];
    const auto [end, error] = std::to_chars(text, text + sizeof text, handle, 16);
    for (char* p = text; p < end; ++p)
      *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    Group(code, std::string_view(text, static_cast<std::size_t>(end - text)));
  }

  // With no file the buffer is counted and dropped, which keeps a dry pass at constant memory. A
  // short write sets failed_ for good, so later successful flushes cannot hide it; the bytes are
  // counted either way.
  bool Flush() {
    if (out_ != nullptr && !buffer_.empty() &&
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) {
      failed_ = true;
    }
    bytes_ += static_cast<std::int64_t>(buffer_.size());
    buffer_.clear();
    return !failed_;
  }

  // Includes what still waits in the buffer, so the count is right before a flush as well as
  // after.
  std::int64_t Bytes() const { return bytes_ + static_cast<std::int64_t>(buffer_.size()); }
  std::int64_t Lines() const { return lines_; }
  bool Failed() const { return failed_; }

 private:
  // Borrowed: the emitter neither opens nor closes it, and null makes the emitter dry.
  std::FILE* out_;
  std::string_view eol_;
  std::string buffer_;
  std::int64_t bytes_ = 0;
  std::int64_t lines_ = 0;
  bool failed_ = false;
};

constexpr std::uint64_t kModelSpaceOwner = 0x1F;

// Turns the options into a stream of entities while collecting their extents. Two drawings with
// the same options must make the same random calls in the same order, or the header's extents
// would not fit the entities that follow. All chance therefore comes from rng_, and nothing may
// depend on whether the emitter is dry. Moving a random call also changes every later entity for a
// given seed.
class Drawing {
 public:
  Drawing(const DxfGeneratorOptions& options, Emitter& out)
      : options_(options),
        r2000_(options.flavour == DxfFlavour::R2000),
        out_(out),
        rng_(options.seed) {}

  void Entities(DxfGeneratorStats& stats) {
    for (std::int64_t n = 0; n < options_.entities; ++n) {
      // The limits are running totals, so the shares are 35% lines, 15% arcs, 10% circles, 5%
      // ellipses, 25% polylines and 10% splines. A pick of 62 passes the first three tests and
      // gives an ellipse.
      const int pick = rng_.Int(0, 99);
      if (pick < 35) Line();
      else if (pick < 50) Arc();
      else if (pick < 60) Circle();
      else if (pick < 65) Ellipse();
      else if (pick < 90) Polyline(stats);
      else Spline(stats);
    }
    stats.entities = options_.entities;
  }

  // Complete only after Entities has run; before that the box is still empty.
  const Box& Extents() const { return box_; }

 private:
  // A place on the sheet. Most parts lie on a 1.2 m x 0.8 m sheet; some drawings carry
  // far-away construction geometry, which gives the numbers their range of magnitudes.
  void Place(double& x, double& y) {
    if (rng_.Chance(0.04)) {
      x = rng_.Between(-5000.0, 25000.0);
      y = rng_.Between(-3000.0, 18000.0);
    } else {
      x = rng_.Between(0.0, 1200.0);
      y = rng_.Between(0.0, 800.0);
    }
  }
  // A feature size from 0.05 mm (fine lettering) to about 300 mm.
  double Size() { return std::pow(10.0, rng_.Between(-1.3, 2.5)); }

  // The groups every entity starts with: its name, handle, owner, layer and, for a quarter
  // of them, an explicit colour instead of "by layer".
  const char* Head(std::string_view name, std::string_view subclass) {
    out_.Group(0, name);
    out_.Handle(5, nextHandle_++);
    if (r2000_) {
      out_.Handle(330, kModelSpaceOwner);
      out_.Group(100, "AcDbEntity");
    }
    // Returned to the caller because the vertices and the sequence end of an R12 polyline must
    // repeat the layer of their polyline; picking again could give another one.
    const char* layer = PickLayer();
    out_.Group(8, layer);
    if (rng_.Chance(0.25)) out_.Int(62, rng_.Int(1, 255));
    if (r2000_ && !subclass.empty()) out_.Group(100, subclass);
    return layer;
  }

  // Walks the table, taking off each weight until the rest falls within one. For w = 42: less 10
  // is 32, less 30 is 2, and 2 < 15 gives KISS-CUT.
  const char* PickLayer() {
    int w = rng_.Int(0, kLayerWeightTotal - 1);
    for (const LayerDef& layer : kLayers) {
      if (w < layer.weight) return layer.name;
      w -= layer.weight;
    }
    return kLayers[0].name;
  }

  // Writes one point as three groups ten codes apart, 10, 20, 30 or 11, 21, 31, and adds it to the
  // extents. It is meant for positions on the sheet; an offset passed here would distort the box.
  void Point3(int code, double x, double y) {
    out_.Real(code, x);
    out_.Real(code + 10, y);
    out_.Group(code + 20, "0.0");
    box_.Add(x, y);
  }

  void Line() {
    double x, y;
    Place(x, y);
    const double length = Size();
    const double angle = rng_.Between(0.0, 2.0 * kPi);
    Head("LINE", "AcDbLine");
    Point3(10, x, y);
    Point3(11, x + length * std::cos(angle), y + length * std::sin(angle));
  }

  void CircleBody(double& x, double& y, double& r) {
    Place(x, y);
    r = Size();
    Point3(10, x, y);
    out_.Real(40, r);
    // The box takes the full circle for arcs as well, so an arc's extents may be wider than its
    // drawn part.
    box_.Add(x - r, y - r);
    box_.Add(x + r, y + r);
  }

  void Circle() {
    double x, y, r;
    Head("CIRCLE", "AcDbCircle");
    CircleBody(x, y, r);
  }

  void Arc() {
    double x, y, r;
    Head("ARC", "AcDbCircle");
    CircleBody(x, y, r);
    // In R2000 the centre and radius belong to the circle subclass and the angles to the arc
    // subclass, so this marker has to stand between them.
    if (r2000_) out_.Group(100, "AcDbArc");
    const double start = rng_.Between(0.0, 360.0);
    out_.Real(50, start);
    // Brings the end angle back below 360: a start of 300 with a sweep of 100 ends at 40, and the
    // arc passes through zero. A sweep from 5 to 355 avoids both an empty arc and a full turn.
    out_.Real(51, std::fmod(start + rng_.Between(5.0, 355.0), 360.0));
  }

  void Ellipse() {
    double x, y;
    Place(x, y);
    const double major = Size();
    const double angle = rng_.Between(0.0, 2.0 * kPi);
    Head("ELLIPSE", "AcDbEllipse");
    Point3(10, x, y);
    // The end of the major axis is relative to the centre, so it is written with Real and kept out
    // of the extents, which Point3 would have widened.
    out_.Real(11, major * std::cos(angle));
    out_.Real(21, major * std::sin(angle));
    out_.Group(31, "0.0");
    if (r2000_) {
      out_.Group(210, "0.0");
      out_.Group(220, "0.0");
      out_.Group(230, "1.0");
    }
    out_.Real(40, rng_.Between(0.1, 1.0));
    const bool full = rng_.Chance(0.6);
    // A partial ellipse starts in the first half turn and ends in the second, so the end parameter
    // never comes before the start.
    out_.Real(41, full ? 0.0 : rng_.Between(0.0, kPi));
    out_.Real(42, full ? 2.0 * kPi : rng_.Between(kPi, 2.0 * kPi));
    box_.Add(x - major, y - major);
    box_.Add(x + major, y + major);
  }

  // The upper limit of 60 also sets the 62 handles per entity that Header reserves for $HANDSEED;
  // raise them together.
  int VertexCount() {
    const int pick = rng_.Int(0, 99);
    if (pick < 60) return rng_.Int(3, 6);   // rectangles, slots, triangles
    if (pick < 90) return rng_.Int(7, 20);  // outlines
    return rng_.Int(21, 60);                // lettering and traced shapes
  }

  void Polyline(DxfGeneratorStats& stats) {
    const int count = VertexCount();
    const bool closed = rng_.Chance(0.5);
    const bool curved = rng_.Chance(0.3);
    double x, y;
    Place(x, y);
    const double step = Size() / 4.0;
    const char* layer = nullptr;
    if (r2000_) {
      layer = Head("LWPOLYLINE", "AcDbPolyline");
      out_.Int(90, count);
      out_.Int(70, closed ? 1 : 0);
      out_.Group(43, "0.0");
    } else {
      layer = Head("POLYLINE", "");
      // In R12 the vertices are entities of their own; this flag announces that they follow, up to
      // the SEQEND below.
      out_.Int(66, 1);
      Point3(10, 0.0, 0.0);
      out_.Int(70, closed ? 1 : 0);
    }
    // A random walk that turns gently, so the outlines look drawn rather than scattered.
    double heading = rng_.Between(0.0, 2.0 * kPi);
    for (int i = 0; i < count; ++i) {
      // A bulge is the tangent of a quarter of the arc's angle, so 1 or -1 is a half circle and 0
      // a straight segment, for which no group 42 is written.
      const double bulge = curved && rng_.Chance(0.5) ? rng_.Between(-1.0, 1.0) : 0.0;
      if (r2000_) {
        out_.Real(10, x);
        out_.Real(20, y);
        box_.Add(x, y);
      } else {
        out_.Group(0, "VERTEX");
        out_.Handle(5, nextHandle_++);
        out_.Group(8, layer);
        Point3(10, x, y);
      }
      if (bulge != 0.0) out_.Real(42, bulge);
      heading += rng_.Between(-1.2, 1.2);
      x += step * std::cos(heading) * rng_.Between(0.5, 1.5);
      y += step * std::sin(heading) * rng_.Between(0.5, 1.5);
    }
    if (!r2000_) {
      out_.Group(0, "SEQEND");
      out_.Handle(5, nextHandle_++);
      out_.Group(8, layer);
    }
    stats.vertices += count;
  }

  void Spline(DxfGeneratorStats& stats) {
    const int degree = rng_.Chance(0.9) ? 3 : 2;
    // degree + 1 control points are the fewest that make one span; 16 is the size of px and py
    // below.
    const int controls = rng_.Int(degree + 1, 16);
    // The relation every B-spline has to satisfy: 7 control points of degree 3 need 11 knots.
    const int knots = controls + degree + 1;
    const int fits = rng_.Chance(0.1) ? rng_.Int(2, 8) : 0;
    Head("SPLINE", "AcDbSpline");
    if (r2000_) {
      out_.Group(210, "0.0");
      out_.Group(220, "0.0");
      out_.Group(230, "1.0");
    }
    out_.Int(70, 8);  // planar
    out_.Int(71, degree);
    out_.Int(72, knots);
    out_.Int(73, controls);
    out_.Int(74, fits);
    out_.Group(42, "0.0000000001");
    out_.Group(43, "0.0000000001");
    if (fits > 0) out_.Group(44, "0.0000000001");
    double x, y;
    Place(x, y);
    const double step = Size() / 3.0;
    double heading = rng_.Between(0.0, 2.0 * kPi);
    // The control points are collected before any is written, since the knots precede them in the
    // entity and the chord lengths are taken from them.
    std::array<double, 16> px{}, py{};
    for (int i = 0; i < controls; ++i) {
      px[i] = x;
      py[i] = y;
      heading += rng_.Between(-1.0, 1.0);
      x += step * std::cos(heading);
      y += step * std::sin(heading);
    }
    // A clamped knot vector: degree + 1 equal knots at each end, increasing in between. Its
    // scale is the writer's choice, so the three common ones are mixed: chord lengths in
    // drawing units, whole numbers 0, 1, 2..., and the same brought into 0..1.
    const int pick = rng_.Int(0, 2);
    const int spans = controls - degree;
    double knot = 0.0;
    for (int i = 0; i < knots; ++i) {
      // With degree 3 and 7 control points there are 4 spans, and i from 0 to 10 gives 0, 0, 0, 0,
      // 1, 2, 3, 4, 4, 4, 4. Pick 1 writes these as they are, pick 2 divides them by 4.
      const int segment = std::clamp(i - degree, 0, spans);  // knots passed so far
      // Only the knots that enter a new span add a chord; outside that range `knot` keeps its
      // value, which repeats it at both ends. `segment` is at least 1 here, so segment - 1 stays
      // in the array.
      if (pick == 0 && i > degree && i <= degree + spans) {
        knot += std::hypot(px[segment] - px[segment - 1], py[segment] - py[segment - 1]);
      } else if (pick != 0) {
        knot = pick == 1 ? segment : static_cast<double>(segment) / spans;
      }
      out_.Real(40, knot);
    }
    for (int i = 0; i < controls; ++i) Point3(10, px[i], py[i]);
    for (int i = 0; i < fits; ++i) {
      Point3(11, x, y);
      x += step * rng_.Between(-1.0, 1.0);
      y += step * rng_.Between(-1.0, 1.0);
    }
    stats.controlPoints += controls;
  }

  const DxfGeneratorOptions& options_;
  bool r2000_;
  Emitter& out_;
  Rng rng_;
  Box box_;
  // Entity handles start above the fixed ones of the tables, blocks and dictionary, so the two
  // ranges cannot meet.
  std::uint64_t nextHandle_ = 0x100;
};

void Section(Emitter& out, std::string_view name) {
  out.Group(0, "SECTION");
  out.Group(2, name);
}

void EndSection(Emitter& out) { out.Group(0, "ENDSEC"); }

void HeaderPoint(Emitter& out, std::string_view name, double x, double y) {
  out.Group(9, name);
  out.Real(10, x);
  out.Real(20, y);
  out.Group(30, "0.0");
}

void Header(Emitter& out, bool r2000, const Box& box, std::int64_t entities) {
  Section(out, "HEADER");
  out.Group(9, "$ACADVER");
  out.Group(1, r2000 ? "AC1015" : "AC1009");
  out.Group(9, "$INSBASE");
  out.Group(10, "0.0");
  out.Group(20, "0.0");
  out.Group(30, "0.0");
  // Without entities the box still holds its 1e300 start values, which would not fit the text
  // buffer of Emitter::Real; zeros take their place.
  HeaderPoint(out, "$EXTMIN", box.Empty() ? 0.0 : box.minX, box.Empty() ? 0.0 : box.minY);
  HeaderPoint(out, "$EXTMAX", box.Empty() ? 0.0 : box.maxX, box.Empty() ? 0.0 : box.maxY);
  out.Group(9, "$LIMMIN");
  out.Real(10, 0.0);
  out.Real(20, 0.0);
  out.Group(9, "$LIMMAX");
  // The limits are the 1200 x 800 sheet on which Place puts most parts, whatever the extents turn
  // out to be.
  out.Real(10, 1200.0);
  out.Real(20, 800.0);
  out.Group(9, "$ANGBASE");
  out.Real(50, 0.0);
  out.Group(9, "$ANGDIR");
  out.Int(70, 0);
  out.Group(9, "$MEASUREMENT");
  out.Int(70, 1);
  if (r2000) {
    out.Group(9, "$INSUNITS");
    out.Int(70, 4);  // millimetres
  } else {
    out.Group(9, "$HANDLING");
    out.Int(70, 1);
  }
  out.Group(9, "$HANDSEED");
  // An entity takes at most 62 handles (a polyline of 60 vertices and its sequence end).
  out.Handle(5, 0x100 + static_cast<std::uint64_t>(entities) * 62);
  EndSection(out);
}

void Tables(Emitter& out, bool r2000) {
  Section(out, "TABLES");
  // One line type and eight layers use 0x10 to 0x18. Blocks starts at 0x1C, so there is room for
  // three more layers before the handles collide.
  std::uint64_t handle = 0x10;
  out.Group(0, "TABLE");
  out.Group(2, "LTYPE");
  if (r2000) {
    out.Handle(5, 5);
    out.Handle(330, 0);
    out.Group(100, "AcDbSymbolTable");
  }
  out.Int(70, 1);
  out.Group(0, "LTYPE");
  if (r2000) {
    out.Handle(5, handle++);
    out.Handle(330, 5);
    out.Group(100, "AcDbSymbolTableRecord");
    out.Group(100, "AcDbLinetypeTableRecord");
  }
  out.Group(2, "CONTINUOUS");
  out.Int(70, 0);
  out.Group(3, "Solid line");
  out.Int(72, 65);
  out.Int(73, 0);
  out.Real(40, 0.0);
  out.Group(0, "ENDTAB");

  out.Group(0, "TABLE");
  out.Group(2, "LAYER");
  if (r2000) {
    out.Handle(5, 2);
    out.Handle(330, 0);
    out.Group(100, "AcDbSymbolTable");
  }
  out.Int(70, static_cast<long long>(kLayers.size()));
  for (const LayerDef& layer : kLayers) {
    out.Group(0, "LAYER");
    if (r2000) {
      out.Handle(5, handle++);
      out.Handle(330, 2);
      out.Group(100, "AcDbSymbolTableRecord");
      out.Group(100, "AcDbLayerTableRecord");
    }
    out.Group(2, layer.name);
    out.Int(70, 0);
    // The sign carries the on/off state: -8 is colour 8 on a layer that is off.
    out.Int(62, layer.colour);
    out.Group(6, "CONTINUOUS");
    if (r2000) out.Int(370, -3);
  }
  out.Group(0, "ENDTAB");
  EndSection(out);
}

void Blocks(Emitter& out, bool r2000) {
  Section(out, "BLOCKS");
  if (r2000) {
    for (const char* name : {"*Model_Space", "*Paper_Space"}) {
      out.Group(0, "BLOCK");
      // The second character tells the two names apart, '*' being the first of both; the end of
      // each block takes the handle after its beginning.
      out.Handle(5, name[1] == 'M' ? 0x20 : 0x1C);
      out.Handle(330, kModelSpaceOwner);
      out.Group(100, "AcDbEntity");
      out.Group(8, "0");
      out.Group(100, "AcDbBlockBegin");
      out.Group(2, name);
      out.Int(70, 0);
      out.Group(10, "0.0");
      out.Group(20, "0.0");
      out.Group(30, "0.0");
      out.Group(3, name);
      out.Group(1, "");
      out.Group(0, "ENDBLK");
      out.Handle(5, name[1] == 'M' ? 0x21 : 0x1D);
      out.Handle(330, kModelSpaceOwner);
      out.Group(100, "AcDbEntity");
      out.Group(8, "0");
      out.Group(100, "AcDbBlockEnd");
    }
  }
  EndSection(out);
}

void Objects(Emitter& out) {
  Section(out, "OBJECTS");
  out.Group(0, "DICTIONARY");
  out.Handle(5, 0xC);
  out.Handle(330, 0);
  out.Group(100, "AcDbDictionary");
  out.Int(281, 1);
  EndSection(out);
}

}  // namespace

const char* FlavourName(DxfFlavour flavour) { return flavour == DxfFlavour::R12 ? "r12" : "r2000"; }

bool DxfGenerator::Write(std::FILE* file, DxfGeneratorStats* stats) const {
  const bool r2000 = options_.flavour == DxfFlavour::R2000;
  DxfGeneratorStats own;
  DxfGeneratorStats& s = stats != nullptr ? *stats : own;
  // Clears what the caller's structure held, since the vertex and control point counts are added
  // up rather than set.
  s = DxfGeneratorStats{};

  // First pass: the same entities, not written, for the extents of the header.
  Emitter dry(nullptr, options_.crlf);
  // Costs the formatting of all entities a second time, but no entity has to be kept in memory.
  Drawing survey(options_, dry);
  DxfGeneratorStats ignored;
  survey.Entities(ignored);

  Emitter out(file, options_.crlf);
  Header(out, r2000, survey.Extents(), options_.entities);
  if (r2000) {
    Section(out, "CLASSES");
    EndSection(out);
  }
  Tables(out, r2000);
  Blocks(out, r2000);
  Section(out, "ENTITIES");
  // A new Drawing, not the survey one: seed and handles must start over for the entities to match
  // the extents already written.
  Drawing drawing(options_, out);
  drawing.Entities(s);
  EndSection(out);
  if (r2000) Objects(out);
  out.Group(0, "EOF");
  // The last partial buffer goes out before Failed() is read, so an error in it still reaches the
  // result.
  out.Flush();
  s.bytes = out.Bytes();
  s.lines = out.Lines();
  return !out.Failed();
}

bool DxfGenerator::WriteFile(const std::string& path, DxfGeneratorStats* stats) const {
  // Binary mode keeps the line ends as the emitter wrote them, so the crlf option and the byte
  // count hold on every platform.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = Write(file, stats);
  // Closed even after a failed write, so the file handle does not leak; closing can itself fail
  // while the C library writes out its buffer, so its result counts too.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace morvik::bench
