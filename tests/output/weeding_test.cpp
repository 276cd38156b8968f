// Weeding: the border around each copy's objects and the weed lines, read back from the job's
// command text as the plotter cuts it: where they lie, that nothing else changed, and that no
// weed line comes nearer than the clearance to anything the job cuts.
#include "output/weeding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../document/scripted_prompts.h"
#include "../support/recording_queue.h"
#include "conditions/media_name.h"
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "model/circle.h"
#include "model/line.h"
#include "model/progress.h"
#include "output/command_reader.h"
#include "output/layout.h"
#include "output/output_context.h"
#include "output/output_job.h"
#include "output/plotter_transform.h"
#include "output/preview_layout.h"

namespace morvik {
namespace {

constexpr double kStepsPerMm = 10.0;

struct Segment {
  Point a;
  Point b;
};

double PointSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double l2 = dx * dx + dy * dy;
  const double t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
  return std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y);
}

// Exact for two segments: 0 when they cross, else the least of the four end distances.
double SegmentSegment(const Segment& s, const Segment& t) {
  const auto cross = [](Point o, Point p, Point q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
  };
  const double d1 = cross(s.a, s.b, t.a);
  const double d2 = cross(s.a, s.b, t.b);
  const double d3 = cross(t.a, t.b, s.a);
  const double d4 = cross(t.a, t.b, s.b);
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    return 0;
  }
  return std::min({PointSegment(s.a, t.a, t.b), PointSegment(s.b, t.a, t.b),
                   PointSegment(t.a, s.a, s.b), PointSegment(t.b, s.a, s.b)});
}

bool Same(Point p, Point q) { return std::hypot(p.x - q.x, p.y - q.y) < 0.01; }

// The document's single page read back with chords within 0.001 step of the plotter's curves.
std::vector<BladeStroke> Cuts(const std::string& commands) {
  BladeReadOptions fine;
  fine.chordTolerance = 0.001;
  const BladePath path = ReadBladePath(commands, fine);
  EXPECT_TRUE(path.Ok()) << path.error;
  std::vector<BladeStroke> cuts;
  for (const BladeStroke& s : path.strokes) {
    if (s.cut) cuts.push_back(s);
  }
  return cuts;
}

class WeedingTest : public ::testing::Test {
 protected:
  std::string RunJob(DrawingDocument& document) {
    test::RecordingQueue queue;
    test::ScriptedPrompts prompts;
    prompts.pauseAnswers = {PauseAnswer::Continuous};
    OutputJobSetup setup;
    setup.stepMicrometres = 100;
    setup.footerCommands = "";
    std::string printFile;
    RunOutputJob(queue, prompts, {document.Objects(), document.Settings(), printFile, "t"}, setup);
    EXPECT_EQ(queue.Delivered().size(), 1u);
    std::string all;
    if (queue.Delivered().empty()) return all;
    for (const std::string& w : queue.Delivered()[0]->writes) all += w;
    return all;
  }

  // Checks the weeding of `drawing` against the job that cuts it; returns the weed lines cut.
  std::size_t Check(const std::string& drawing, int rows, double spacing, double clearance) {
    SCOPED_TRACE(std::filesystem::path(drawing).filename().string());
    Preferences preferences;
    test::ScriptedPrompts prompts;
    NullProgress progress;
    DriverDocumentSorter sorter([&preferences] { return preferences.StepMicrometres(); });
    DrawingDocument document(preferences, prompts, progress, sorter);
    EXPECT_TRUE(document.Open(drawing));
    OutputSettings s = document.Settings().outputSettings;
    s.printerName = "Cutter";
    s.matrixOn = rows > 1;
    s.horizontalRows = rows;
    s.horizontalMargin = 7.5;
    RecomputeLayout(s);
    document.SetOutputSettings(s);
    const std::vector<BladeStroke> plain = Cuts(RunJob(document));

    s.weedLinesOn = true;
    s.weedLineSpacing = spacing;
    s.weedClearance = clearance;
    document.SetOutputSettings(s);
    const std::vector<BladeStroke> weeded = Cuts(RunJob(document));

    std::vector<Segment> expected;
    for (std::size_t i = 0; i < s.copyRects.size(); ++i) {
      const CopyWeeding w =
          WeedingOfCopy(document.Objects(), document.Settings().cutOrder, s, i, 100);
      EXPECT_FALSE(w.hasBorder);
      for (const WeedLine& l : w.lines) {
        expected.push_back({{l.from.x * kStepsPerMm, l.from.y * kStepsPerMm},
                            {l.to.x * kStepsPerMm, l.to.y * kStepsPerMm}});
      }
    }
    // The weeded job is the plain one with the weed lines among its cuts, and nothing else.
    std::vector<BladeStroke> others;
    std::vector<bool> found(expected.size(), false);
    for (const BladeStroke& stroke : weeded) {
      bool weed = false;
      if (stroke.points.size() == 2) {
        for (std::size_t e = 0; e < expected.size() && !weed; ++e) {
          const Point a = stroke.points.front();
          const Point b = stroke.points.back();
          if (!found[e] && ((Same(a, expected[e].a) && Same(b, expected[e].b)) ||
                            (Same(a, expected[e].b) && Same(b, expected[e].a)))) {
            found[e] = weed = true;
          }
        }
      }
      if (!weed) others.push_back(stroke);
    }
    EXPECT_EQ(std::count(found.begin(), found.end(), false), 0);
    EXPECT_EQ(others.size(), plain.size());
    for (std::size_t i = 0; i < std::min(others.size(), plain.size()); ++i) {
      EXPECT_EQ(others[i].points, plain[i].points) << i;
    }

    // No weed line comes nearer than the clearance to anything cut.
    std::vector<Segment> objects;
    for (const BladeStroke& stroke : plain) {
      for (std::size_t k = 1; k < stroke.points.size(); ++k) {
        objects.push_back({stroke.points[k - 1], stroke.points[k]});
      }
    }
    std::size_t near = 0;
    for (const Segment& line : expected) {
      double least = INFINITY;
      for (const Segment& o : objects) least = std::min(least, SegmentSegment(line, o));
      if (least < clearance * kStepsPerMm - 1e-3) ++near;
    }
    EXPECT_EQ(near, 0u) << "of " << expected.size() << " weed lines";
    return expected.size();
  }
};

TEST_F(WeedingTest, LinesKeepTheClearanceOfEveryCutOnTheSampleAndRealDrawings) {
  std::vector<std::string> drawings = {std::string(MORVIK_SAMPLES) + "/shop-sign.dxf"};
  const std::filesystem::path corpus = MORVIK_DXF_CORPUS;
  // Splines; ellipses, arcs and negative extents; arcs and circles; many lines.
  for (const char* name :
       {"library/kinetics/kin39.dxf", "library/plan/architect/Bathroom-toilet-E.dxf",
        "library/elektro/relay/tn_3ph.dxf", "patterns/millstone.dxf"}) {
    if (std::filesystem::exists(corpus / name)) drawings.push_back((corpus / name).string());
  }
  for (const std::string& drawing : drawings) {
    EXPECT_GT(Check(drawing, 2, 3.0, 0.8), 0u);
  }
}

// The cut simulation runs the first copy's weed lines in the order and the directions the job
// cuts them, whatever the turn, the scale and the group priority the sort works with.
TEST_F(WeedingTest, TheSimulationRunsTheWeedLinesAsTheJobCutsThem) {
  struct Case {
    std::int32_t rotation;
    std::int32_t scalePercent;
    std::int32_t groupPriority;
  };
  Preferences preferences;
  test::ScriptedPrompts prompts;
  NullProgress progress;
  DriverDocumentSorter sorter([&preferences] { return preferences.StepMicrometres(); });
  DrawingDocument document(preferences, prompts, progress, sorter);
  ASSERT_TRUE(document.Open(std::string(MORVIK_SAMPLES) + "/shop-sign.dxf"));
  for (const Case c : {Case{0, 100, 50}, Case{90, 50, 0}, Case{270, 200, 100}}) {
    SCOPED_TRACE(testing::Message()
                 << c.rotation << " degrees, " << c.scalePercent << "%, " << c.groupPriority);
    OutputSettings s = document.Settings().outputSettings;
    s.printerName = "Cutter";
    s.rotation = c.rotation;
    s.scalePercent = c.scalePercent;
    s.weedLinesOn = false;
    RecomputeLayout(s);
    document.SetOutputSettings(s);
    SortSettings sort = document.Settings().sortSettings;
    sort.groupPriority = c.groupPriority;
    document.SetSortSettings(sort);
    const std::size_t plain = Cuts(RunJob(document)).size();
    s.weedLinesOn = true;
    s.weedLineSpacing = 2.0;
    s.weedClearance = 0.5;
    document.SetOutputSettings(s);
    const std::vector<BladeStroke> cuts = Cuts(RunJob(document));
    ASSERT_GT(cuts.size(), plain);

    // The simulation's weed lines, item by item, in the steps the job places the copy in.
    const DrawingWeeding weeding = WeedingOfFirstCopy(
        document.Objects(), document.Settings().cutOrder, s, 100, c.groupPriority);
    OutputContext context;
    context.extMin = document.Objects().extMin;
    context.extMax = document.Objects().extMax;
    context.zoom = kStepsPerMm * c.scalePercent * 0.01;
    const LayoutRect& copy = s.copyRects.front();
    context.origin = {TruncSteps((copy.x1 - s.dataRect.x1) * kStepsPerMm),
                      TruncSteps((copy.y1 - s.dataRect.y1) * kStepsPerMm)};
    context.rotation = c.rotation;
    const PlotterTransform transform(context);
    std::vector<Segment> shown;
    for (const CutGroup& group : weeding.order.groups) {
      for (const CutItem& item : group.items) {
        const auto& line = static_cast<const Line&>(
            weeding.objects.At(static_cast<std::size_t>(item.objectIndex)));
        Segment segment{transform.Apply(line.start), transform.Apply(line.end)};
        if (item.reversed != 0) std::swap(segment.a, segment.b);
        shown.push_back(segment);
      }
    }
    // The weed lines are cut after the objects and nothing after them.
    ASSERT_EQ(shown.size(), cuts.size() - plain);
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const BladeStroke& cut = cuts[plain + k];
      ASSERT_EQ(cut.points.size(), 2u) << k;
      // Within the steps the job truncates to.
      EXPECT_NEAR(cut.points[0].x, shown[k].a.x, 1.5) << k;
      EXPECT_NEAR(cut.points[0].y, shown[k].a.y, 1.5) << k;
      EXPECT_NEAR(cut.points[1].x, shown[k].b.x, 1.5) << k;
      EXPECT_NEAR(cut.points[1].y, shown[k].b.y, 1.5) << k;
    }
  }
}

}  // namespace
}  // namespace morvik

namespace morvik {
namespace {

TEST(WeedBorder, SurroundsEachCopyOfAMatrixAndIsCutAfterItsObjectsBeforeItsFrame) {
  CutObjectList objects;
  DocumentSettings settings;
  auto circle = std::make_unique<Circle>();
  circle->centre = {20, 15};
  circle->radius = 10;
  circle->colourNumber = 7;
  circle->RecalcBounds();
  objects.Append(std::move(circle));
  auto line = std::make_unique<Line>();
  line->start = {35, 2};
  line->end = {45, 12};
  line->colourNumber = 7;
  line->RecalcBounds();
  objects.Append(std::move(line));
  settings.cutOrder.groups = {CutGroup{0, {CutItem{0, 0, 0, 0}}},
                              CutGroup{0, {CutItem{1, 0, 0, 0}}}};
  CutSpecRow row;
  row.key = 0;
  row.name = "0";
  row.mediaSlots = {std::string(kReservedMediaNames[1])};
  settings.cutSpecification.layerRows = {row};
  objects.extMin = {0, 0};
  objects.extMax = {50, 30};
  OutputSettings& s = settings.outputSettings;
  s.printerName = "Cutter";
  s.dataMediaWidth = 50;
  s.dataMediaLength = 30;
  s.matrixOn = true;
  s.horizontalRows = 2;
  s.verticalLines = 2;
  s.cutFrameOn = true;
  s.cutFrameDistance = 8;
  s.weedBorderOn = true;
  s.weedBorderDistance = 3;
  RecomputeLayout(s);
  ASSERT_EQ(s.copyRects.size(), 4u);

  test::RecordingQueue queue;
  test::ScriptedPrompts prompts;
  OutputJobSetup setup;
  setup.footerCommands = "";
  std::string printFile;
  RunOutputJob(queue, prompts, {objects, settings, printFile, "t"}, setup);
  ASSERT_EQ(queue.Delivered().size(), 1u);
  std::string all;
  for (const std::string& w : queue.Delivered()[0]->writes) all += w;
  const std::vector<BladeStroke> cuts = Cuts(all);
  // Per copy: the circle, the line, the border's four sides, the frame's four.
  ASSERT_EQ(cuts.size(), 4u * (2 + 4 + 4));
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::size_t at = i * 10;
    // The objects' own box as cut: the circle's left, bottom and top, the line's right end.
    double x1 = INFINITY, y1 = INFINITY, x2 = -INFINITY, y2 = -INFINITY;
    for (std::size_t k = at; k < at + 2; ++k) {
      for (const Point& p : cuts[k].points) {
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
      }
    }
    const double d = 3 * kStepsPerMm;
    const Point corners[] = {
        {x1 - d, y1 - d}, {x1 - d, y2 + d}, {x2 + d, y2 + d}, {x2 + d, y1 - d}, {x1 - d, y1 - d}};
    for (std::size_t side = 0; side < 4; ++side) {
      const BladeStroke& cut = cuts[at + 2 + side];
      ASSERT_EQ(cut.points.size(), 2u);
      EXPECT_NEAR(cut.points[0].x, corners[side].x, 0.05);
      EXPECT_NEAR(cut.points[0].y, corners[side].y, 0.05);
      EXPECT_NEAR(cut.points[1].x, corners[side + 1].x, 0.05);
      EXPECT_NEAR(cut.points[1].y, corners[side + 1].y, 0.05);
    }
    // The border the preview is given is the one cut.
    const CopyWeeding w = WeedingOfCopy(objects, settings.cutOrder, s, i, 100);
    ASSERT_TRUE(w.hasBorder);
    EXPECT_TRUE(w.lines.empty());
    EXPECT_NEAR(w.border.x1 * kStepsPerMm, x1 - d, 0.05);
    EXPECT_NEAR(w.border.y2 * kStepsPerMm, y2 + d, 0.05);
    // The frame follows, 8 mm around the copy's rectangle.
    EXPECT_NEAR(cuts[at + 6].points[0].x, (s.frameRects[i].x1) * kStepsPerMm, 0.05);
  }
}

}  // namespace
}  // namespace morvik
