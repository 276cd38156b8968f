// The blade paths of whole jobs, read back from the command text: for the bundled sample and
// real drawings, under scaling, rotation, offset, step size, matrix copies and cut frames,
// the blade cuts along every active object of every copy and nowhere else.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <string>
#include <unordered_map>
#include <vector>

#include "../document/scripted_prompts.h"
#include "../support/recording_queue.h"
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "model/ellipse.h"
#include "model/progress.h"
#include "output/command_reader.h"
#include "output/layout.h"
#include "prefs/preferences.h"

namespace morvik {
namespace {

// How far (in plotter steps) a cut may lie from where the drawing says. Both sides here are
// chords of curves (the reader's within 0.25 steps, the outlines' within about 0.05), so one
// step leaves room for those and nothing else.
constexpr double kTolerance = 1.0;
// Points are checked along every segment at most this far apart (steps).
constexpr double kSampleSpacing = 2.0;

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Segments filed in square cells, long ones in pieces of a cell, for nearest-distance
// questions within a cell's reach.
class SegmentGrid {
 public:
  static constexpr double kCell = 16.0;

  void Add(Point a, Point b) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / kCell)));
    Point from = a;
    for (int i = 1; i <= pieces; ++i) {
      const double t = static_cast<double>(i) / pieces;
      const Point to = i == pieces ? b : Point{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
      const auto index = static_cast<std::int32_t>(segments_.size());
      segments_.push_back({from, to});
      cells_[Key(std::floor(from.x / kCell), std::floor(from.y / kCell))].push_back(index);
      const std::int64_t k2 = Key(std::floor(to.x / kCell), std::floor(to.y / kCell));
      std::vector<std::int32_t>& second = cells_[k2];
      if (second.empty() || second.back() != index) second.push_back(index);
      from = to;
    }
  }
  // Whether a segment lies within `within` (< one cell) of p.
  bool Near(Point p, double within) const {
    const double cx = std::floor(p.x / kCell), cy = std::floor(p.y / kCell);
    for (double x = cx - 1; x <= cx + 1; ++x) {
      for (double y = cy - 1; y <= cy + 1; ++y) {
        const auto found = cells_.find(Key(x, y));
        if (found == cells_.end()) continue;
        for (std::int32_t i : found->second) {
          if (SegmentDistance(p, segments_[i].a, segments_[i].b) <= within) return true;
        }
      }
    }
    return false;
  }
  bool Empty() const { return segments_.empty(); }

 private:
  struct Segment {
    Point a, b;
  };
  static std::int64_t Key(double x, double y) {
    return (static_cast<std::int64_t>(x) << 32) ^ (static_cast<std::int64_t>(y) & 0xffffffff);
  }
  std::vector<Segment> segments_;
  std::unordered_map<std::int64_t, std::vector<std::int32_t>> cells_;
};

// Calls visit(point) along a -> b every kSampleSpacing at most, ends included.
template <typename Visit>
void Sample(Point a, Point b, Visit&& visit) {
  const int n =
      std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / kSampleSpacing)));
  for (int i = 0; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    visit(Point{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
  }
}

struct Layout {
  const char* name;
  std::int32_t scalePercent;
  std::int32_t rotation;
  std::int32_t stepSize;  // preference code: 0 0.1 mm, 1 0.05, 2 0.025, 3 0.01
  bool offset;
  double offsetX, offsetY;
  std::int32_t matrixX, matrixY;  // 1 x 1: no matrix
  double frame;                   // cut frame distance; < 0 none
  std::int32_t copies;
  std::int32_t priority;  // the group priority the order is sorted with
  bool optimise;          // the travel search on
};

// Where the drawing point p lands for the copy at `origin`, worked out here from the layout
// rules, apart from the encoder's own transform.
Point Expected(const CutObjectList& drawing, const Layout& layout, double drawScale, Point origin,
               Point p) {
  const double x1 = drawing.extMin.x < 0 ? p.x - drawing.extMin.x : p.x;
  const double y1 = drawing.extMin.y < 0 ? p.y - drawing.extMin.y : p.y;
  const double wd = drawing.extMin.x < 0 ? drawing.extMax.x - drawing.extMin.x : drawing.extMax.x;
  const double hd = drawing.extMin.y < 0 ? drawing.extMax.y - drawing.extMin.y : drawing.extMax.y;
  double x = x1, y = y1;
  switch (layout.rotation) {
    case 90: x = hd - y1, y = x1; break;
    case 180: x = wd - x1, y = hd - y1; break;
    case 270: x = y1, y = wd - x1; break;
    default: break;
  }
  return {origin.x + drawScale * x, origin.y + drawScale * y};
}

class JobGeometryTest : public ::testing::Test {
 protected:
  // Runs the job on `drawing` laid out as `layout` and checks every document.
  void Check(const std::string& drawing, const Layout& layout) {
    SCOPED_TRACE(std::filesystem::path(drawing).filename().string() + ", " + layout.name);
    Preferences preferences;
    preferences.stepSize = layout.stepSize;
    test::ScriptedPrompts prompts;
    prompts.pauseAnswers = {PauseAnswer::Continuous};
    NullProgress progress;
    DriverDocumentSorter sorter([&preferences] { return preferences.StepMicrometres(); });
    DrawingDocument document(preferences, prompts, progress, sorter);
    ASSERT_TRUE(document.Open(drawing));
    OutputSettings s = document.Settings().outputSettings;
    s.printerName = "Cutter";
    s.scalePercent = layout.scalePercent;
    s.rotation = layout.rotation;
    s.offsetOn = layout.offset;
    s.offsetX = layout.offsetX;
    s.offsetY = layout.offsetY;
    s.matrixOn = layout.matrixX * layout.matrixY > 1;
    s.horizontalRows = layout.matrixX;
    s.verticalLines = layout.matrixY;
    s.horizontalMargin = 4.5;
    s.verticalMargin = 3.0;
    s.cutFrameOn = layout.frame >= 0;
    s.cutFrameDistance = std::max(layout.frame, 0.0);
    s.copies = layout.copies;
    document.SetOutputSettings(s);
    SortSettings sort = document.Settings().sortSettings;
    sort.groupPriority = layout.priority;
    sort.optimiseTravel = layout.optimise ? 1 : 0;
    document.SetSortSettings(sort);
    // The layout as the Output dialog leaves it; the document's sort used its scale and turn.
    document.Sort(true);
    RecomputeLayout(s);
    document.SetOutputSettings(s);

    // Every active object is in the cutting order, so every one must be cut.
    std::vector<bool> ordered(document.Objects().Count(), false);
    for (const CutGroup& g : document.Settings().cutOrder.groups) {
      for (const CutItem& item : g.items)
        ordered.at(static_cast<std::size_t>(item.objectIndex)) = true;
    }
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      if (document.Objects().At(i).IsActive()) {
        EXPECT_TRUE(ordered[i]) << "object " << i;
      }
    }

    test::RecordingQueue queue;
    ASSERT_EQ(document.Output(queue, "Morvik").status, OutputJobStatus::Done);
    ASSERT_EQ(queue.Delivered().size(), static_cast<std::size_t>(layout.copies));

    const double stepsPerMm = 1000.0 / preferences.StepMicrometres();
    const double drawScale = stepsPerMm * layout.scalePercent * 0.01;
    const LayoutRect& page = s.pageRects.at(0);
    const Point pageOrigin{-std::trunc(page.x1 * stepsPerMm), -std::trunc(page.y1 * stepsPerMm)};

    // What the drawing says, in steps: each object's outline (curves in chords finer than
    // the tolerance) for each copy, then the frames.
    SegmentGrid expected;
    std::vector<std::vector<Point>> expectedLines;  // per object and copy, for coverage
    const CurveStep fine = CurveStep::ForZoom(4.0 * drawScale);
    for (const LayoutRect& copy : s.copyRects) {
      const Point origin{std::trunc((copy.x1 - s.dataRect.x1) * stepsPerMm) + pageOrigin.x,
                         std::trunc((copy.y1 - s.dataRect.y1) * stepsPerMm) + pageOrigin.y};
      for (std::size_t i = 0; i < document.Objects().Count(); ++i) {
        const CutObject& object = document.Objects().At(i);
        if (!object.IsActive()) continue;
        std::vector<Point> outline;
        object.AppendOutline(outline, fine);
        for (Point& p : outline) p = Expected(document.Objects(), layout, drawScale, origin, p);
        if (outline.size() == 1) outline.push_back(outline[0]);
        for (std::size_t k = 1; k < outline.size(); ++k) expected.Add(outline[k - 1], outline[k]);
        expectedLines.push_back(std::move(outline));
      }
    }
    for (const LayoutRect& f : s.frameRects) {
      const auto at = [&](double x, double y) {
        return Point{pageOrigin.x + x * stepsPerMm, pageOrigin.y + y * stepsPerMm};
      };
      std::vector<Point> frame = {at(f.x1, f.y1), at(f.x1, f.y2 - 0.1), at(f.x2 - 0.1, f.y2 - 0.1),
                                  at(f.x2 - 0.1, f.y1), at(f.x1, f.y1)};
      for (std::size_t k = 1; k < frame.size(); ++k) expected.Add(frame[k - 1], frame[k]);
      expectedLines.push_back(std::move(frame));
    }

    for (const test::RecordedDocument* d : queue.Delivered()) {
      const BladePath path = ReadBladePath(d->Bytes());
      ASSERT_TRUE(path.Ok()) << path.error << " at " << path.errorOffset;
      SegmentGrid cut;
      for (const BladeStroke& stroke : path.strokes) {
        if (!stroke.cut) continue;
        for (std::size_t k = 1; k < stroke.points.size(); ++k)
          cut.Add(stroke.points[k - 1], stroke.points[k]);
      }
      // Nothing cut where the drawing has nothing.
      int strays = 0;
      for (const BladeStroke& stroke : path.strokes) {
        if (!stroke.cut) continue;
        for (std::size_t k = 1; k < stroke.points.size() && strays < 5; ++k) {
          Sample(stroke.points[k - 1], stroke.points[k], [&](Point p) {
            if (strays < 5 && !expected.Near(p, kTolerance)) {
              ++strays;
              ADD_FAILURE() << "cut at " << p.x << "," << p.y << " by the command at byte "
                            << stroke.commandOffset;
            }
          });
        }
      }
      // Every object of every copy cut.
      int missed = 0;
      for (std::size_t n = 0; n < expectedLines.size() && missed < 5; ++n) {
        const std::vector<Point>& line = expectedLines[n];
        for (std::size_t k = 1; k < line.size() && missed < 5; ++k) {
          Sample(line[k - 1], line[k], [&](Point p) {
            if (missed < 5 && !cut.Near(p, kTolerance)) {
              ++missed;
              ADD_FAILURE() << "not cut: " << p.x << "," << p.y << " of outline " << n;
            }
          });
        }
      }
    }
  }

  static std::vector<std::string> Drawings() {
    std::vector<std::string> drawings = {std::string(MORVIK_SAMPLES) + "/shop-sign.dxf"};
    const std::filesystem::path corpus = MORVIK_DXF_CORPUS;
    // Splines; ellipses, arcs and negative extents; arcs and circles; many lines and a
    // polyline.
    for (const char* name :
         {"library/kinetics/kin39.dxf", "library/plan/architect/Bathroom-toilet-E.dxf",
          "library/elektro/relay/tn_3ph.dxf", "patterns/millstone.dxf"}) {
      if (std::filesystem::exists(corpus / name)) drawings.push_back((corpus / name).string());
    }
    return drawings;
  }
};

const Layout kLayouts[] = {
    {"as drawn", 100, 0, 0, false, 0, 0, 1, 1, -1, 1, 50, false},
    {"half size, turned 90, offset, 0.025 mm steps", 50, 90, 2, true, 12.5, 7.25, 1, 1, -1, 1, 50,
     false},
    {"150 %, turned 180, 2 x 2 copies with frames", 150, 180, 1, false, 0, 0, 2, 2, 2.5, 1, 50,
     false},
    {"75 %, turned 270, 3 x 1 copies, offset, twice", 75, 270, 0, true, 3.3, 0, 3, 1, -1, 2, 50,
     false},
    // The travel search's orders: groups moved, turned round and entered elsewhere.
    {"optimised travel, distance", 100, 0, 0, false, 0, 0, 1, 1, -1, 1, 100, true},
    {"optimised travel, feed direction, 0.05 mm steps", 100, 0, 1, false, 0, 0, 1, 1, -1, 1, 0,
     true},
    {"optimised travel, standard, 2 x 1 copies", 150, 0, 1, false, 0, 0, 2, 1, -1, 1, 50, true},
};

TEST_F(JobGeometryTest, SvgAndHpglDrawingsAreCutAlongTheirOutlines) {
  // The hand-made SVG drawings (every path command, arcs of every flag, units, viewports,
  // nested uses, layers), a hand-written plot file, and icons with arcs, circles and
  // transforms when the icon theme is there.
  std::vector<std::string> drawings;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(MORVIK_TEST_DATA) + "/svg")) {
    drawings.push_back(entry.path().string());
  }
  std::sort(drawings.begin(), drawings.end());
  drawings.push_back(std::string(MORVIK_TEST_DATA) + "/hpgl/shapes.plt");
  for (const char* name : {"legacy/preferences-system-parental-controls-symbolic.svg",
                           "legacy/preferences-desktop-appearance-symbolic.svg",
                           "legacy/utilities-terminal-symbolic.svg"}) {
    const std::filesystem::path icon = std::filesystem::path(MORVIK_SVG_CORPUS) / name;
    if (std::filesystem::exists(icon)) drawings.push_back(icon.string());
  }
  for (const std::string& drawing : drawings) {
    for (const Layout& layout : {kLayouts[0], kLayouts[1]}) Check(drawing, layout);
  }
}

TEST_F(JobGeometryTest, EveryEllipseOfAnElectricalSymbolIsCutWhole) {
  // Its whole ellipses end at 2 pi rounded up (6.28318530718), its quarters just past 0.
  const std::filesystem::path drawing =
      std::filesystem::path(MORVIK_DXF_CORPUS) / "library/elektro/power/pe25.dxf";
  if (!std::filesystem::exists(drawing)) GTEST_SKIP() << "no " << drawing;
  Preferences preferences;
  test::ScriptedPrompts prompts;
  NullProgress progress;
  DriverDocumentSorter sorter([&preferences] { return preferences.StepMicrometres(); });
  DrawingDocument document(preferences, prompts, progress, sorter);
  ASSERT_TRUE(document.Open(drawing.string()));
  OutputSettings s = document.Settings().outputSettings;
  s.printerName = "Cutter";
  RecomputeLayout(s);
  document.SetOutputSettings(s);
  test::RecordingQueue queue;
  ASSERT_EQ(document.Output(queue, "Morvik").status, OutputJobStatus::Done);
  ASSERT_EQ(queue.Delivered().size(), 1u);
  const BladePath path = ReadBladePath(queue.Delivered()[0]->Bytes());
  ASSERT_TRUE(path.Ok()) << path.error;
  SegmentGrid cut;
  for (const BladeStroke& stroke : path.strokes) {
    if (!stroke.cut) continue;
    for (std::size_t k = 1; k < stroke.points.size(); ++k)
      cut.Add(stroke.points[k - 1], stroke.points[k]);
  }

  const Layout asDrawn = kLayouts[0];
  const double stepsPerMm = 1000.0 / preferences.StepMicrometres();
  const LayoutRect& page = s.pageRects.at(0);
  const Point origin{std::trunc((s.copyRects.at(0).x1 - s.dataRect.x1) * stepsPerMm) -
                         std::trunc(page.x1 * stepsPerMm),
                     std::trunc((s.copyRects.at(0).y1 - s.dataRect.y1) * stepsPerMm) -
                         std::trunc(page.y1 * stepsPerMm)};
  int ellipses = 0;
  for (std::size_t i = 0; i < document.Objects().Count(); ++i) {
    const auto* e = dynamic_cast<const Ellipse*>(&document.Objects().At(i));
    if (e == nullptr || !e->IsActive()) continue;
    ++ellipses;
    // The file's sweep: the end parameter moved by whole turns to just after the start, a
    // turn when it lands within rounding of the start.
    constexpr double kTurn = 2 * kPi;
    double sweep = std::fmod(e->endParam - e->startParam, kTurn);
    if (sweep < 0) sweep += kTurn;
    if (sweep < 1e-9 || sweep > kTurn - 1e-9) sweep = kTurn;
    int missed = 0;
    for (int k = 0; k <= 360; ++k) {
      const double t = e->startParam + sweep * k / 360;
      const Point p{
          e->centre.x + e->majorAxis.x * std::cos(t) - e->axisRatio * e->majorAxis.y * std::sin(t),
          e->centre.y + e->majorAxis.y * std::cos(t) + e->axisRatio * e->majorAxis.x * std::sin(t)};
      if (!cut.Near(Expected(document.Objects(), asDrawn, stepsPerMm, origin, p), kTolerance))
        ++missed;
    }
    EXPECT_EQ(missed, 0) << "ellipse " << i << " (" << e->startParam << " to " << e->endParam
                         << "): " << missed << " of 361 points not cut";
  }
  EXPECT_GT(ellipses, 0);
  std::cout << "ellipses cut along their whole sweep: " << ellipses << "\n";
}

TEST_F(JobGeometryTest, BladePathsFollowEveryActiveObjectOfEveryCopyAndNothingElse) {
  const std::vector<std::string> drawings = Drawings();
  if (drawings.size() == 1) std::cerr << "note: no librecad drawings; only the sample is checked\n";
  for (const std::string& drawing : drawings) {
    for (const Layout& layout : kLayouts) Check(drawing, layout);
  }
}

}  // namespace
}  // namespace morvik
