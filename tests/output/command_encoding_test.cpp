// Plotter command texts: the number format, the mapping to steps, every kind's commands, the
// condition, start and end commands and the escapes of the operator's commands.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "command_test_support.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/cut_object_list.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"
#include "output/command_document.h"
#include "output/command_escapes.h"
#include "output/format_number.h"
#include "output/object_commands.h"
#include "output/output_settings.h"
#include "output/plotter_conditions.h"
#include "output/plotter_transform.h"

namespace morvik {
namespace {

using test::RecordingSink;
using test::SetContext;

// Runs one object's Output and returns the single text it wrote.
std::string OutputOf(CutObject& object, OutputContext& context) {
  RecordingSink sink;
  EXPECT_EQ(WriteObjectCommands(sink, object, test::OwnFlags(object), context), 1);
  EXPECT_EQ(sink.writes.size(), 1u);
  return sink.All();
}

TEST(FormatNumber, RoundsToThousandthsHalvesUpWithoutTrailingZeros) {
  struct Case {
    double value;
    NumberUnit unit;
    const char* text;
  };
  const Case cases[] = {
      {12.5, NumberUnit::kSteps, "12.5"},
      {12, NumberUnit::kSteps, "12"},
      {3.14159, NumberUnit::kSteps, "3.142"},
      {0.0004, NumberUnit::kSteps, "0"},
      {100.25, NumberUnit::kSteps, "100.25"},
      {45, NumberUnit::kDegrees, "450"},
      {12.3456, NumberUnit::kDegrees, "123.456"},
      {-0.5, NumberUnit::kSteps, "-0.5"},
      {-1.5, NumberUnit::kSteps, "-1.5"},
      {-0.0004, NumberUnit::kSteps, "0"},
      {0.0015, NumberUnit::kSteps, "0.002"},    // a half rounds up
      {-0.0025, NumberUnit::kSteps, "-0.002"},  // also when negative: towards +infinity
      {0.05, NumberUnit::kSteps, "0.05"},
      {7.001, NumberUnit::kSteps, "7.001"},
      // Where the whole part gains a digit, also by the rounding.
      {9.9995, NumberUnit::kSteps, "10"},
      {999.9994, NumberUnit::kSteps, "999.999"},
      {9999.9995, NumberUnit::kSteps, "10000"},
      {-12345.678, NumberUnit::kSteps, "-12345.678"},
      {1234567.8, NumberUnit::kSteps, "1234567.8"},
      {99999999.9996, NumberUnit::kSteps, "100000000"},
      // 1000 times these pass 32 bits: a 3.5 m drawing at 0.01 mm steps.
      {350000.125, NumberUnit::kSteps, "350000.125"},
      {-3000000000.0, NumberUnit::kSteps, "-3000000000"},
      // Beyond 64 bits of thousandths: the limit, never undefined behaviour.
      {1e300, NumberUnit::kSteps, "9000000000000000"},
      {-std::numeric_limits<double>::infinity(), NumberUnit::kSteps, "-9000000000000000"},
      {std::numeric_limits<double>::quiet_NaN(), NumberUnit::kSteps, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.unit), c.text) << c.value;
}

TEST(TransformPoint, MovesIntoThePositiveQuadrantRotatesScalesAndPlaces) {
  struct Case {
    Point extMin, extMax;
    double zoom;
    DevicePoint origin;
    std::int32_t rotation;
    Point in, out;
  };
  const Case cases[] = {
      // Negative extents: the drawing is shifted by them; Wd = 40, Hd = 20.
      {{-10, -5}, {30, 15}, 2, {100, 200}, 0, {0, 0}, {120, 210}},
      {{-10, -5}, {30, 15}, 2, {100, 200}, 90, {0, 0}, {130, 220}},
      {{-10, -5}, {30, 15}, 2, {100, 200}, 180, {0, 0}, {160, 230}},
      {{-10, -5}, {30, 15}, 2, {100, 200}, 270, {0, 0}, {110, 260}},
      // Positive extents: no shift, Wd and Hd are the maxima.
      {{5, 5}, {30, 15}, 1, {0, 0}, 90, {10, 6}, {9, 10}},
      {{5, 5}, {30, 15}, 1, {0, 0}, 180, {10, 6}, {20, 9}},
      {{5, 5}, {30, 15}, 1, {0, 0}, 270, {10, 6}, {6, 20}},
  };
  for (const Case& c : cases) {
    OutputContext list;
    list.extMin = c.extMin;
    list.extMax = c.extMax;
    list.zoom = c.zoom;
    list.origin = c.origin;
    list.rotation = c.rotation;
    const Point p = TransformPoint(list, c.in);
    EXPECT_DOUBLE_EQ(p.x, c.out.x) << c.rotation;
    EXPECT_DOUBLE_EQ(p.y, c.out.y) << c.rotation;
  }
}

TEST(LineOutput, MovesOnlyWhenTheStartIsNotReached) {
  OutputContext list;
  SetContext(list, 10);
  Line line;
  line.start = {0, 0};
  line.end = {10, 0};
  EXPECT_EQ(OutputOf(line, list), "M0,0,D100,0\x03");
  EXPECT_EQ(list.lastPoint, (Point{10, 0}));

  // Within joinDistance (tenths of a mm) of where the previous object ended: no move.
  list.lastPoint = {0, 0.04};
  list.joinDistance = 5;
  EXPECT_EQ(OutputOf(line, list), "D100,0\x03");
  list.lastPoint = {0, 0.6};
  EXPECT_EQ(OutputOf(line, list), "M0,0,D100,0\x03");
  // Joined to the previous item: never a move.
  list.lastPoint = kFarAwayPoint;
  list.joined = 1;
  EXPECT_EQ(OutputOf(line, list), "D100,0\x03");
}

TEST(LineOutput, ReversedAndDividedCuts) {
  OutputContext list;
  SetContext(list, 10);
  Line line;
  line.start = {0, 0};
  line.end = {10, 0};
  line.reversed = 1;
  EXPECT_EQ(OutputOf(line, list), "M100,0,D0,0\x03");
  EXPECT_EQ(list.lastPoint, (Point{0, 0}));
  line.reversed = 0;
  line.divided = 1;
  list.lastPoint = kFarAwayPoint;
  EXPECT_EQ(OutputOf(line, list), "M0,0,D50,0\x03M100,0,D50,0\x03");
  EXPECT_EQ(list.lastPoint, (Point{5, 0}));
  line.reversed = 1;
  list.lastPoint = kFarAwayPoint;
  EXPECT_EQ(OutputOf(line, list), "M100,0,D50,0\x03M0,0,D50,0\x03");
}

TEST(LineOutput, LastPointIsWhereTheBladeStandsEvenForAShortCut) {
  // A cut shorter than the join distance still moves the blade; the next object measures
  // from the blade, not from where the short cut began.
  OutputContext list;
  SetContext(list, 10, 0, 5);
  list.lastPoint = {0, 0};
  Line line;
  line.start = {0, 0};
  line.end = {0.03, 0};
  OutputOf(line, list);
  EXPECT_EQ(list.lastPoint, (Point{0.03, 0}));
}

TEST(Output, InactiveObjectsWriteNothingAndFailedWritesAreReported) {
  OutputContext list;
  SetContext(list, 10);
  Line line;
  line.end = {1, 1};
  RecordingSink sink;
  line.enabled = 0;
  EXPECT_EQ(WriteObjectCommands(sink, line, test::OwnFlags(line), list), 1);
  line.enabled = 1;
  line.deleted = 1;
  EXPECT_EQ(WriteObjectCommands(sink, line, test::OwnFlags(line), list), 1);
  EXPECT_TRUE(sink.writes.empty());
  EXPECT_EQ(list.lastPoint, kFarAwayPoint);

  line.deleted = 0;
  sink.result = 0;
  EXPECT_EQ(WriteObjectCommands(sink, line, test::OwnFlags(line), list), 0);
  EXPECT_EQ(sink.writes.size(), 1u);
}

TEST(CircleOutput, FullHalfAndReversedCircles) {
  OutputContext list;
  SetContext(list, 10);
  Circle circle;
  circle.centre = {10, 10};
  circle.radius = 5;
  EXPECT_EQ(OutputOf(circle, list), "M150,100,W100,100,50,50,0,3600\x03");
  EXPECT_EQ(list.lastPoint, (Point{15, 10}));
  circle.reversed = 1;
  list.joined = 1;  // a circle always moves
  EXPECT_EQ(OutputOf(circle, list), "M150,100,W100,100,50,50,3600,0\x03");
  list.joined = 0;
  circle.divided = 1;
  EXPECT_EQ(OutputOf(circle, list),
            "M150,100,W100,100,50,50,3600,1800\x03M150,100,W100,100,50,50,0,1800\x03");
  circle.reversed = 0;
  EXPECT_EQ(OutputOf(circle, list),
            "M150,100,W100,100,50,50,0,1800\x03M150,100,W100,100,50,50,3600,1800\x03");
  EXPECT_EQ(list.lastPoint, (Point{5, 10}));
}

TEST(CircleOutput, RotatedOutputMovesToWhereTheCircleCommandBegins) {
  // The circle command begins at the plotter's angle 0. Under a rotated output that is not
  // the drawing's angle 0, so the move goes to the drawing point that lands there.
  struct Case {
    std::int32_t rotation;
    const char* text;
    Point start;
  };
  const Case cases[] = {
      {90, "M100,100,W50,100,50,50,0,3600\x03", {10, 5}},
      {180, "M100,50,W50,50,50,50,0,3600\x03", {5, 10}},
      {270, "M150,50,W100,50,50,50,0,3600\x03", {10, 15}},
  };
  for (const Case& c : cases) {
    OutputContext list;
    SetContext(list, 10, c.rotation);
    list.extMin = {5, 5};
    list.extMax = {15, 15};
    Circle circle;
    circle.centre = {10, 10};
    circle.radius = 5;
    EXPECT_EQ(OutputOf(circle, list), c.text) << c.rotation;
    EXPECT_EQ(list.lastPoint, c.start) << c.rotation;
  }
}

TEST(ArcOutput, AnglesNormalisedAsDrawn) {
  struct Case {
    double start, end;
    std::int32_t rotation;
    const char* text;
  };
  const Case cases[] = {
      {350, 10, 0, ")0,0,0,10,10,3500,3700,0\x03"},
      // Angles of a turn or more are brought into [0, 360) as the drawing does: 400 to 10 is
      // 40 to 370, counter-clockwise through 330 degrees.
      {400, 10, 0, ")0,0,0,10,10,400,3700,0\x03"},
      {-90, 45, 0, ")0,0,0,10,10,2700,4050,0\x03"},
      {-450, -360, 0, ")0,0,0,10,10,2700,3600,0\x03"},
      {350, 10, 90, ")0,0,0,10,10,4400,4600,0\x03"},
  };
  for (const Case& c : cases) {
    OutputContext list;
    SetContext(list, 10, c.rotation);
    Arc arc;
    arc.radius = 1;
    arc.startAngle = c.start;
    arc.endAngle = c.end;
    EXPECT_EQ(OutputOf(arc, list), c.text) << c.start << " " << c.end;
  }
}

TEST(ArcOutput, ContinuesWhenJoinedOrReachedAndCutsHalvesToTheMiddle) {
  OutputContext list;
  SetContext(list, 10, 0, 5);
  Arc arc;
  arc.radius = 1;
  arc.startAngle = 0;
  arc.endAngle = 90;
  list.lastPoint = {1.04, 0};
  EXPECT_EQ(OutputOf(arc, list), ")1,0,0,10,10,0,900,0\x03");
  EXPECT_NEAR(list.lastPoint.x, 0, 1e-12);
  EXPECT_NEAR(list.lastPoint.y, 1, 1e-12);
  list.joined = 1;
  list.lastPoint = kFarAwayPoint;
  EXPECT_EQ(OutputOf(arc, list), ")1,0,0,10,10,0,900,0\x03");
  list.joined = 0;
  arc.reversed = 1;
  EXPECT_EQ(OutputOf(arc, list), ")1,0,0,10,10,900,0,0\x03");  // starts where the last ended
  list.lastPoint = kFarAwayPoint;
  EXPECT_EQ(OutputOf(arc, list), ")0,0,0,10,10,900,0,0\x03");
  arc.reversed = 0;
  arc.divided = 1;
  list.lastPoint = kFarAwayPoint;
  EXPECT_EQ(OutputOf(arc, list), ")0,0,0,10,10,0,450,0\x03)0,0,0,10,10,900,450,0\x03");
  EXPECT_NEAR(list.lastPoint.x, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(list.lastPoint.y, std::sqrt(0.5), 1e-12);
}

TEST(PolylineOutput, BulgeArcsStartWhereTheBladeStands) {
  struct Case {
    double bulge;
    std::int32_t reversed;
    const char* text;
  };
  const Case cases[] = {
      // A half circle below the chord, counter-clockwise from (0,0) to (10,0).
      {1, 0,
       "M0,0,]5,5,1800,3600\x03"
       "D10,0\x03"},
      {1, 1,
       "M10,0,]5,5,3600,1800\x03"
       "D0,0\x03"},
      // Above the chord, clockwise.
      {-1, 0,
       "M0,0,]5,5,1800,0\x03"
       "D10,0\x03"},
      {-1, 1,
       "M10,0,]5,5,0,1800\x03"
       "D0,0\x03"},
  };
  for (const Case& c : cases) {
    OutputContext list;
    SetContext(list, 1);
    Polyline polyline;
    polyline.vertices = {{0, 0, c.bulge}, {10, 0, 0}};
    polyline.reversed = c.reversed;
    EXPECT_EQ(OutputOf(polyline, list), c.text) << c.bulge << " " << c.reversed;
  }
}

TEST(PolylineOutput, ClosedOpenJoinedAndSingleVertex) {
  OutputContext list;
  SetContext(list, 1);
  Polyline polyline;
  polyline.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}};
  EXPECT_EQ(OutputOf(polyline, list),
            "M0,0,D10,0\x03"
            "D10,10\x03");
  EXPECT_EQ(list.lastPoint, (Point{10, 10}));
  polyline.polylineFlags = 1;
  EXPECT_EQ(OutputOf(polyline, list),
            "M0,0,D10,0\x03"
            "D10,10\x03"
            "D0,0\x03");
  EXPECT_EQ(list.lastPoint, (Point{0, 0}));
  polyline.reversed = 1;
  EXPECT_EQ(OutputOf(polyline, list),
            "M10,10,D10,0\x03"
            "D0,0\x03"
            "D10,10\x03");
  EXPECT_EQ(list.lastPoint, (Point{10, 10}));
  polyline.divided = 1;  // ignored
  list.joined = 1;
  EXPECT_EQ(OutputOf(polyline, list),
            "D10,0\x03"
            "D0,0\x03"
            "D10,10\x03");

  Polyline single;
  single.vertices = {{3, 4, 0.5}};
  list.joined = 0;
  EXPECT_EQ(OutputOf(single, list), "M3,4,");
  EXPECT_EQ(list.lastPoint, (Point{3, 4}));
  // A bulge on a zero-length segment is drawn straight, and so cut.
  Polyline repeated;
  repeated.vertices = {{3, 4, 0.5}, {3, 4, 0}};
  EXPECT_EQ(OutputOf(repeated, list), "M3,4,D3,4\x03");
}

TEST(EllipseOutput, PolarAnglesOfTheDrawnSweep) {
  struct Case {
    Point majorAxis;
    double startParam, endParam;
    std::int32_t rotation;
    const char* text;
  };
  constexpr double kTwoPi = 6.283185307179586;
  const Case cases[] = {
      {{10, 0}, 0, kTwoPi, 0, ")0,0,0,100,50,0,3600,0\x03"},
      // A parameter beyond a turn starts where its remainder does: a quarter, not 1.25 turns.
      {{10, 0}, 0, kTwoPi + kTwoPi / 4, 0, ")0,0,0,100,50,0,900,0\x03"},
      // The polar angle of parameter pi/4 with b/a = 0.5: atan(0.5).
      {{10, 0}, 0, kTwoPi / 8, 0, ")0,0,0,100,50,0,265.651,0\x03"},
      // The tilt turns with the output; the angles stay relative to the major axis.
      {{0, 10}, 0, kTwoPi / 4, 90, ")0,0,0,100,50,0,900,1800\x03"},
  };
  for (const Case& c : cases) {
    OutputContext list;
    SetContext(list, 10, c.rotation);
    Ellipse ellipse;
    ellipse.majorAxis = c.majorAxis;
    ellipse.axisRatio = 0.5;
    ellipse.startParam = c.startParam;
    ellipse.endParam = c.endParam;
    EXPECT_EQ(OutputOf(ellipse, list), c.text) << c.endParam;
  }

  // Equal parameters draw the whole ellipse; it is cut whole as well.
  OutputContext list;
  SetContext(list, 10);
  Ellipse ellipse;
  ellipse.majorAxis = {10, 0};
  ellipse.axisRatio = 0.5;
  ellipse.startParam = 1;
  ellipse.endParam = 1;
  const double t1 = std::atan2(0.5 * std::sin(1.0), std::cos(1.0)) / kDegToRad;
  EXPECT_EQ(OutputOf(ellipse, list), ")0,0,0,100,50," + FormatNumber(t1, NumberUnit::kDegrees) +
                                         "," + FormatNumber(t1 + 360, NumberUnit::kDegrees) +
                                         ",0\x03");
}

TEST(EllipseOutput, LastPointIsTheEndOfTheCutAndHalvesMeetInTheMiddle) {
  OutputContext list;
  SetContext(list, 10);
  Ellipse ellipse;
  ellipse.majorAxis = {10, 0};
  ellipse.axisRatio = 0.5;
  ellipse.endParam = kPi / 4;
  OutputOf(ellipse, list);
  EXPECT_NEAR(list.lastPoint.x, 10 * std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(list.lastPoint.y, 5 * std::sin(kPi / 4), 1e-9);

  ellipse.endParam = kPi;
  ellipse.divided = 1;
  list.joined = 1;
  EXPECT_EQ(OutputOf(ellipse, list), ")1,0,0,100,50,0,900,0\x03)0,0,0,100,50,1800,900,0\x03");
  EXPECT_NEAR(list.lastPoint.x, 0, 1e-9);
  EXPECT_NEAR(list.lastPoint.y, 5, 1e-9);
  ellipse.reversed = 1;
  EXPECT_EQ(OutputOf(ellipse, list), ")1,0,0,100,50,1800,900,0\x03)0,0,0,100,50,0,900,0\x03");
}

// A degree-1 spline through (0,0), (10,0), (10,10).
Spline Corner() {
  Spline spline;
  spline.degree = 1;
  spline.controlPoints = {{0, 0}, {10, 0}, {10, 10}};
  spline.knots = {0, 0, 10, 20, 20};
  return spline;
}

TEST(SplineOutput, ForwardBackwardAndDivided) {
  // `count` cuts from (fromX, fromY), each moving by (dx, dy).
  auto draws = [](double fromX, double fromY, double dx, double dy, int count) {
    std::string s;
    for (int i = 1; i <= count; ++i) {
      std::ostringstream point;
      point << "D" << fromX + dx * i << "," << fromY + dy * i << "\x03";
      s += point.str();
    }
    return s;
  };
  // Span 0 ends at knot 10: ten steps of 1; span 1 ends at knot 20: twenty steps of 0.5 mm.
  OutputContext list;
  SetContext(list, 1);
  Spline spline = Corner();
  EXPECT_EQ(OutputOf(spline, list), "M0,0," + draws(0, 0, 1, 0, 10) + draws(10, 0, 0, 0.5, 20));
  EXPECT_EQ(list.lastPoint, (Point{10, 10}));
  spline.reversed = 1;
  EXPECT_EQ(OutputOf(spline, list),
            "M10,10," + draws(10, 10, 0, -0.5, 20) + draws(10, 0, -1, 0, 10));
  EXPECT_EQ(list.lastPoint, (Point{0, 0}));
  // m = (3 - 1) div 2 + 1 - 1 = 1: span 0 forward, then span 1 backward; both end at (10,0).
  spline.divided = 1;
  EXPECT_EQ(OutputOf(spline, list),
            "M10,10," + draws(10, 10, 0, -0.5, 20) + "M0,0," + draws(0, 0, 1, 0, 10));
  spline.reversed = 0;
  list.joined = 1;
  EXPECT_EQ(OutputOf(spline, list), draws(0, 0, 1, 0, 10) + "M10,10," + draws(10, 10, 0, -0.5, 20));
  EXPECT_EQ(list.lastPoint, (Point{10, 0}));

  Spline empty;
  EXPECT_EQ(OutputOf(empty, list), "");
  Spline badDegree = Corner();
  badDegree.degree = -2000000000;
  list.joined = 0;
  EXPECT_EQ(OutputOf(badDegree, list), "M0,0,");
}

TEST(WriteConditions, SendsOnlyWhatDiffersFromWhatWasSent) {
  struct Step {
    CutCondition condition;
    const char* text;  // nullptr: nothing written
  };
  const Step steps[] = {
      {{1, 30, 10, 2}, "J1,!130,1\x03*2,10,1\x03"},
      {{1, 30, 10, 2}, nullptr},
      {{1, 40, 10, 2}, "!140,1\x03"},
      {{2, 40, 10, 2}, "J2,!140,2\x03*2,10,2\x03"},
      {{1, 40, 10, 2}, "J1,"},
      {{1, 0, 0, 5}, nullptr},         // zero speed and force are never sent
      {{1, 40, 12, 0}, nullptr},       // nor a force without a quality
      {{0, 50, 0, 0}, "!150,1\x03"},   // 0 keeps the current slot
      {{12, 60, 0, 0}, "!160,1\x03"},  // no such slot: the current one
  };
  ConditionState state;
  RecordingSink sink;
  for (const Step& s : steps) {
    sink.writes.clear();
    EXPECT_EQ(WriteConditions(state, sink, s.condition), 1);
    if (s.text == nullptr) {
      EXPECT_TRUE(sink.writes.empty()) << sink.All();
    } else {
      ASSERT_EQ(sink.writes.size(), 1u);
      EXPECT_EQ(sink.writes[0], s.text);
    }
  }

  // Condition 0 carries no condition number; a failed write is reported.
  ConditionState fresh;
  sink.writes.clear();
  sink.result = 0;
  EXPECT_EQ(WriteConditions(fresh, sink, {0, 30, 5, 3}), 0);
  EXPECT_EQ(sink.All(), "!130\x03*3,5\x03");
}

TEST(WriteHeaderAndFooter, FixedCommandsWindowFeedAndOperatorCommands) {
  OutputSettings settings;
  settings.media.name = "A4";
  settings.pageRects = {{0, 0, 100.05, 50}};
  RecordingSink sink;
  EXPECT_EQ(WriteHeader(sink, settings, "", 10), 1);
  EXPECT_EQ(sink.All(), "=\x03\x03,L0,&1,1,1,\\0,0,Z1001,500,");
  sink.writes.clear();
  settings.media.name = "use DATA-specified size";
  WriteHeader(sink, settings, "TB50,1\\n", 10);
  EXPECT_EQ(sink.All(), "=\x03\x03,L0,&1,1,1,TB50,1\n\\0,0,Z1002,501,");

  sink.writes.clear();
  EXPECT_EQ(WriteFooter(sink, settings, "", 10), 1);
  EXPECT_EQ(sink.All(), "&1,1,1,L0,=\x03\x03,");
  settings.feedOn = true;
  settings.feedLength = 20;
  sink.writes.clear();
  WriteFooter(sink, settings, "M0,0,", 10);
  EXPECT_EQ(sink.All(), "F1200,0,M0,0,&1,1,1,L0,=\x03\x03,");
  settings.feedFromEnd = 0;
  sink.writes.clear();
  WriteFooter(sink, settings, "", 40);
  EXPECT_EQ(sink.All(), "F800,0,&1,1,1,L0,=\x03\x03,");
  EXPECT_EQ(sink.writes.size(), 1u);

  sink.result = 0;
  EXPECT_EQ(WriteHeader(sink, settings, "", 10), 0);
  EXPECT_EQ(WriteFooter(sink, settings, "", 10), 0);
}

TEST(DecodeCommandText, Escapes) {
  struct Case {
    std::string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"M0,0,\\n", "M0,0,\n"},
      {"\\41\\x42", "!B"},  // octal of one to three digits
      {"\\101", "A"},
      {"\\1012", "A2"},
      {"\\0", std::string(1, '\0')},
      {"a\\000b", std::string("a\0b", 3)},
      {"\\777", "\xff"},  // the low eight bits
      {"\\8", "8"},
      {"\\x4g", "x4g"},
      {"\\x4", "x4"},
      {"\\xfF", "\xff"},
      {"\\q\\\\", "q\\"},
      {"abc\\", "abc"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeCommandText(c.text), c.bytes) << c.text;
}

}  // namespace
}  // namespace morvik
