// Whole command documents for small drawings of every kind, compared with the files under
// tests/data/commands, and read back into blade paths that must follow the drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "command_test_support.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/cut_object_list.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"
#include "output/command_document.h"
#include "output/command_reader.h"
#include "output/object_commands.h"
#include "output/output_settings.h"
#include "output/plotter_conditions.h"

namespace morvik {
namespace {

template <typename T>
T& Add(CutObjectList& list) {
  auto object = std::make_unique<T>();
  T& ref = *object;
  list.Append(std::move(object));
  return ref;
}

// Every kind: lines, open and closed polylines with bulges of both signs, arcs across 0 and
// beyond a turn, a circle, a partial and a full ellipse, splines of degree 3 and 2. Some
// coordinates are negative, so that the drawing is shifted into the positive quadrant.
void EveryKindDrawing(CutObjectList& list) {
  Line& a = Add<Line>(list);
  a.start = {-20, -10};
  a.end = {30, 5};
  Line& b = Add<Line>(list);
  b.start = {30, 5};
  b.end = {60, 5};
  Polyline& open = Add<Polyline>(list);
  open.vertices = {{0, 20, 0.5}, {20, 20, -0.4142}, {40, 30, 0}, {50, 20, 0}};
  Polyline& closed = Add<Polyline>(list);
  closed.polylineFlags = 1;
  closed.vertices = {{60, 0, 0}, {80, 0, 1}, {80, 20, 0}, {60, 20, -0.5}};
  Arc& acrossZero = Add<Arc>(list);
  acrossZero.centre = {100, 50};
  acrossZero.radius = 15;
  acrossZero.startAngle = 350;
  acrossZero.endAngle = 10;
  Arc& beyondTurn = Add<Arc>(list);
  beyondTurn.centre = {100, 50};
  beyondTurn.radius = 10;
  beyondTurn.startAngle = 400;
  beyondTurn.endAngle = 10;
  Arc& negative = Add<Arc>(list);
  negative.centre = {70, 60};
  negative.radius = 8;
  negative.startAngle = -90;
  negative.endAngle = 45;
  Circle& circle = Add<Circle>(list);
  circle.centre = {-5, 40};
  circle.radius = 8;
  Ellipse& partial = Add<Ellipse>(list);
  partial.centre = {120, 20};
  partial.majorAxis = {20, 10};
  partial.axisRatio = 0.5;
  partial.startParam = 0.25;
  partial.endParam = 6.0;
  Ellipse& full = Add<Ellipse>(list);
  full.centre = {150, 60};
  full.majorAxis = {0, 12};
  full.axisRatio = 0.4;
  full.endParam = 6.283185307179586;
  Spline& cubic = Add<Spline>(list);
  cubic.degree = 3;
  cubic.controlPoints = {{0, 60}, {10, 80}, {30, 80}, {40, 60}, {50, 50}, {70, 70}};
  cubic.knots = {0, 0, 0, 0, 5, 10, 15, 15, 15, 15};
  Spline& quadratic = Add<Spline>(list);
  quadratic.degree = 2;
  quadratic.controlPoints = {{80, 80}, {90, 95}, {110, 90}, {120, 100}};
  quadratic.knots = {0, 0, 0, 0.5, 1, 1, 1};
}

// Objects each starting where the one before ends, cut joined without lifting the blade.
void ChainDrawing(CutObjectList& list) {
  Line& a = Add<Line>(list);
  a.start = {0, 0};
  a.end = {20, 0};
  Arc& arc = Add<Arc>(list);
  arc.centre = {20, 10};
  arc.radius = 10;
  arc.startAngle = -90;
  arc.endAngle = 90;
  Polyline& polyline = Add<Polyline>(list);
  polyline.vertices = {{20, 20, 0.5}, {0, 20, -0.3}, {0, 10, 0}};
  Spline& spline = Add<Spline>(list);
  spline.degree = 3;
  spline.controlPoints = {{0, 10}, {-3, 8}, {-8, 4}, {-10, 0}};
  spline.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  Ellipse& ellipse = Add<Ellipse>(list);
  ellipse.centre = {-20, 0};
  ellipse.majorAxis = {10, 0};
  ellipse.axisRatio = 0.5;
  ellipse.endParam = 3.141592653589793;
  Line& b = Add<Line>(list);
  b.start = {-30, 0};
  b.end = {-30, -10};
}

struct Scenario {
  const char* name;
  double stepsPerMm;
  bool chain = false;
  std::int32_t reversed = 0;
  std::int32_t divided = 0;
  std::int32_t rotation = 0;
  double scale = 1.0;
};

const Scenario kScenarios[] = {
    {"plain_10", 10},
    {"plain_20", 20},
    {"plain_40", 40},
    {"plain_100", 100},
    {"reversed_20", 20, false, 1},
    {"divided_40", 40, false, 0, 1},
    {"reversed_divided_100", 100, false, 1, 1},
    {"joined_10", 10, true},
    {"joined_reversed_40", 40, true, 1},
    {"rotated90_40", 40, false, 0, 0, 90},
    {"rotated180_10", 10, false, 0, 0, 180},
    {"rotated270_100", 100, false, 0, 0, 270},
    {"scaled_20", 20, false, 0, 0, 0, 1.5},
};

struct Encoded {
  std::string text;
  // The bytes of object i: [objectStart[i], objectEnd[i]).
  std::vector<std::size_t> objectStart;
  std::vector<std::size_t> objectEnd;
  CutObjectList list;
  OutputContext context;
};

void SetExtents(CutObjectList& list) {
  Bounds box = kEmptyScanBounds;
  for (std::size_t i = 0; i < list.Count(); ++i) {
    list.At(i).RecalcBounds();
    const Bounds& b = list.At(i).bounds;
    Include(box, {b.minX, b.minY});
    Include(box, {b.maxX, b.maxY});
  }
  list.extMin = {box.minX, box.minY};
  list.extMax = {box.maxX, box.maxY};
}

// A whole document: start commands, one condition, the objects, end commands.
Encoded Encode(const Scenario& s, double stepsPerMm) {
  Encoded e;
  if (s.chain) {
    ChainDrawing(e.list);
  } else {
    EveryKindDrawing(e.list);
  }
  SetExtents(e.list);
  test::RecordingSink sink;
  OutputSettings settings;
  settings.media.name = "A3";
  settings.pageRects = {{0, 0, 420, 297}};
  settings.feedOn = true;
  settings.feedLength = 10;
  WriteHeader(sink, settings, "", stepsPerMm);
  ConditionState state;
  WriteConditions(state, sink, {3, 25, 12, 4});
  e.context = test::ContextOf(e.list, stepsPerMm * s.scale, s.rotation, 5);
  e.context.origin = {static_cast<std::int32_t>(2 * stepsPerMm),
                      static_cast<std::int32_t>(stepsPerMm)};
  // A chain is reversed as a whole: its last object first.
  const std::size_t n = e.list.Count();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = s.chain && s.reversed != 0 ? n - 1 - k : k;
    CutObject& object = e.list.At(i);
    object.reversed = s.reversed;
    object.divided = s.divided;
    e.context.joined = s.chain && k > 0 ? 1 : 0;
    auto written = [&] {
      std::size_t size = 0;
      for (const std::string& w : sink.writes) size += w.size();
      return size;
    };
    e.objectStart.resize(n);
    e.objectEnd.resize(n);
    e.objectStart[i] = written();
    WriteObjectCommands(sink, object, test::OwnFlags(object), e.context);
    e.objectEnd[i] = written();
  }
  WriteFooter(sink, settings, "M0,0,", stepsPerMm);
  e.text = sink.All();
  return e;
}

// The drawing's mapping to steps, written out here once more so that the check does not lean
// on the encoder's own.
struct Mapping {
  Point shift;
  double width, height, zoom;
  DevicePoint origin;
  std::int32_t rotation;
  Point operator()(Point p) const {
    const double x = p.x - shift.x;
    const double y = p.y - shift.y;
    Point r{x, y};
    if (rotation == 90) r = {height - y, x};
    if (rotation == 180) r = {width - x, height - y};
    if (rotation == 270) r = {y, width - x};
    return {origin.x + zoom * r.x, origin.y + zoom * r.y};
  }
};

Mapping MappingOf(const OutputContext& context) {
  const Point shift{std::min(context.extMin.x, 0.0), std::min(context.extMin.y, 0.0)};
  return Mapping{shift,
                 context.extMax.x - shift.x,
                 context.extMax.y - shift.y,
                 context.zoom,
                 context.origin,
                 context.rotation};
}

// Points along a chain no farther apart than `spacing`.
void Densify(const std::vector<Point>& chain, double spacing, std::vector<Point>& out) {
  if (chain.size() == 1) out.push_back(chain[0]);
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const Point a = chain[i - 1];
    const Point b = chain[i];
    const int parts =
        std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / spacing)));
    for (int j = 0; j <= parts; ++j) {
      const double f = static_cast<double>(j) / parts;
      out.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
    }
  }
}

// Nearest-point queries on a grid of two-step cells.
class PointGrid {
 public:
  explicit PointGrid(const std::vector<Point>& points) {
    for (const Point& p : points) cells_[Key(Cell(p.x), Cell(p.y))].push_back(p);
  }
  // Distance to the nearest point, or 2 when none lies within 2 steps.
  double Nearest(Point p) const {
    double best = 2;
    const long long cx = Cell(p.x);
    const long long cy = Cell(p.y);
    for (long long dx = -1; dx <= 1; ++dx) {
      for (long long dy = -1; dy <= 1; ++dy) {
        const auto it = cells_.find(Key(cx + dx, cy + dy));
        if (it == cells_.end()) continue;
        for (const Point& q : it->second) best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
      }
    }
    return best;
  }

 private:
  static long long Cell(double v) { return static_cast<long long>(std::floor(v / 2)); }
  static long long Key(long long x, long long y) { return x * 1000003LL + y; }
  std::unordered_map<long long, std::vector<Point>> cells_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

double SignedArea(const std::vector<Point>& points) {
  double area = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    area += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
  }
  return area;
}

bool Near(Point a, Point b, double tolerance) {
  return std::hypot(a.x - b.x, a.y - b.y) <= tolerance;
}

// Reads `text` back and checks each object's cuts against its outline: every cut point within
// one plotter step of the outline and every outline point within one step of the cuts; the
// cut runs from the object's start to its end (reversed: the other way; divided: both halves
// towards one middle point); closed outlines run counter-clockwise unless reversed.
void CheckPath(const std::string& text, const Encoded& e, const std::string& what) {
  constexpr double kOneStep = 1.0;
  const BladePath path = ReadBladePath(text);
  ASSERT_TRUE(path.Ok()) << what << ": " << path.error << " at " << path.errorOffset;
  const Mapping map = MappingOf(e.context);
  for (std::size_t i = 0; i < e.list.Count(); ++i) {
    const CutObject& object = e.list.At(i);
    const std::size_t from = e.objectStart[i];
    const std::size_t to = e.objectEnd[i];
    std::vector<Point> outline;
    object.AppendOutline(outline, CurveStep::OneDegree());
    for (Point& p : outline) p = map(p);
    // The cut strokes of this object, in halves separated by blade-up moves.
    std::vector<std::vector<Point>> halves;
    bool lifted = true;
    for (const BladeStroke& stroke : path.strokes) {
      if (stroke.commandOffset < from || stroke.commandOffset >= to) continue;
      if (!stroke.cut) {
        // A circle command must begin where the blade was put: a jump of its own means the
        // move before it went elsewhere.
        EXPECT_NE(text[stroke.commandOffset], 'W')
            << what << " object " << i << ": circle begins away from the blade";
        lifted = true;
        continue;
      }
      if (lifted) halves.emplace_back();
      lifted = false;
      auto& half = halves.back();
      half.insert(half.end(), stroke.points.begin() + (half.empty() ? 0 : 1), stroke.points.end());
    }
    const std::string label = what + " object " + std::to_string(i);
    ASSERT_FALSE(halves.empty()) << label;
    std::vector<Point> cutPoints;
    for (const auto& half : halves) Densify(half, 0.5, cutPoints);
    std::vector<Point> outlinePoints;
    Densify(outline, 0.5, outlinePoints);
    const PointGrid outlineGrid(outlinePoints);
    const PointGrid cutGrid(cutPoints);
    double worstCut = 0;
    double worstOutline = 0;
    for (const Point& p : cutPoints) worstCut = std::max(worstCut, outlineGrid.Nearest(p));
    for (const Point& p : outlinePoints) worstOutline = std::max(worstOutline, cutGrid.Nearest(p));
    EXPECT_LE(worstCut, kOneStep) << label << ": a cut strays from the drawing";
    EXPECT_LE(worstOutline, kOneStep) << label << ": part of the drawing is not cut";

    const Point start = object.reversed != 0 ? outline.back() : outline.front();
    const Point end = object.reversed != 0 ? outline.front() : outline.back();
    const bool closed = Near(outline.front(), outline.back(), 1e-6);
    const bool isCircle = object.Kind() == kKindCircle;
    if (object.divided != 0 && object.Kind() != kKindPolyline) {
      ASSERT_EQ(halves.size(), 2u) << label;
      EXPECT_TRUE(Near(halves[0].back(), halves[1].back(), kOneStep))
          << label << ": halves do not meet";
      if (!isCircle) {
        EXPECT_TRUE(Near(halves[0].front(), start, kOneStep)) << label;
        EXPECT_TRUE(Near(halves[1].front(), end, kOneStep)) << label;
      }
      continue;
    }
    ASSERT_EQ(halves.size(), 1u) << label;
    const std::vector<Point>& cut = halves[0];
    if (closed) {
      const double area = SignedArea(cut);
      EXPECT_TRUE(object.reversed != 0 ? area < 0 : area > 0) << label << ": wrong direction";
      EXPECT_TRUE(Near(cut.front(), cut.back(), kOneStep)) << label;
    } else {
      EXPECT_TRUE(Near(cut.front(), start, kOneStep)) << label << ": starts elsewhere";
      EXPECT_TRUE(Near(cut.back(), end, kOneStep)) << label << ": ends elsewhere";
    }
  }
}

TEST(CommandGolden, DocumentsMatchTheirFiles) {
  for (const Scenario& s : kScenarios) {
    const Encoded e = Encode(s, s.stepsPerMm);
    const std::string golden = std::string(MORVIK_TEST_DATA) + "/commands/" + s.name + ".cmd";
    if (ReadFile(golden) != e.text) {
      std::ofstream(golden + ".out", std::ios::binary) << e.text;
      ADD_FAILURE() << "commands differ from " << golden << "; new bytes in " << golden << ".out";
    }
  }
}

TEST(CommandGolden, GoldenFilesReadBackAlongTheDrawing) {
  for (const Scenario& s : kScenarios) {
    const Encoded e = Encode(s, s.stepsPerMm);
    const std::string golden = std::string(MORVIK_TEST_DATA) + "/commands/" + s.name + ".cmd";
    const std::string bytes = ReadFile(golden);
    // The object ranges are those of the fresh encoding; the previous test pins that the file
    // holds the same bytes.
    if (bytes != e.text) continue;
    CheckPath(bytes, e, s.name);
  }
}

TEST(CommandGolden, EveryScenarioAtEveryStepSizeReadsBackAlongTheDrawing) {
  for (const Scenario& s : kScenarios) {
    for (const double steps : {10.0, 20.0, 40.0, 100.0}) {
      const Encoded e = Encode(s, steps);
      CheckPath(e.text, e, std::string(s.name) + " at " + std::to_string(steps));
    }
  }
}

}  // namespace
}  // namespace morvik
