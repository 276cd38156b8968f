// What the sort driver feeds the engine: steps from millimetres, angles, closed outlines,
// conditions per mode, objects left out; and the driver with both engines on random drawings.
#include "sort/sort_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../prefs/temp_folder.h"
#include "../support/recording_progress.h"
#include "conditions/condition_file.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"
#include "reference_sorter.h"
#include "sort/cut_sorter.h"

namespace morvik {
namespace {

using test::TempFolder;

// Writes every call as text and answers like an engine that keeps nothing.
class RecordingEngine final : public SortEngine {
 public:
  void Begin(std::int32_t n, std::int32_t spacing, std::int32_t chain) override {
    log += "Begin " + std::to_string(n) + " " + std::to_string(spacing) + " " +
           std::to_string(chain) + "\n";
  }
  std::int32_t AddRecord(ObjectRecord r) override {
    log += "Record " + std::to_string(r.objectIndex) + " kind " + std::to_string(r.kind) +
           " cond " + std::to_string(r.condition) + "\n";
    return records++;
  }
  EngineResult MoveTo(std::int32_t c, StepPoint p, std::int32_t) override {
    return Log("MoveTo", c, {p.x, p.y});
  }
  EngineResult LineTo(std::int32_t c, StepPoint p, std::int32_t) override {
    return Log("LineTo", c, {p.x, p.y});
  }
  EngineResult Circle(std::int32_t c, StepPoint p, std::int32_t r, std::int32_t) override {
    return Log("Circle", c, {p.x, p.y, r});
  }
  EngineResult Arc(std::int32_t c, StepPoint p, std::int32_t r, std::int32_t a0, std::int32_t a1,
                   std::int32_t) override {
    return Log("Arc", c, {p.x, p.y, r, a0, a1});
  }
  EngineResult Spline(std::int32_t c, const std::vector<StepPoint>& points, std::int32_t) override {
    std::vector<std::int32_t> v;
    for (const StepPoint& p : points) {
      v.push_back(p.x);
      v.push_back(p.y);
    }
    return Log("Spline", c, v);
  }
  EngineResult Ellipse(std::int32_t c, StepPoint p, std::int32_t a, std::int32_t b, std::int32_t a0,
                       std::int32_t a1, std::int32_t rot, std::int32_t) override {
    return Log("Ellipse", c, {p.x, p.y, a, b, a0, a1, rot});
  }
  int Order(SortPriority priority, int rotation) override {
    log += "Order " + std::to_string(static_cast<int>(priority)) + " " + std::to_string(rotation) +
           "\n";
    return 0;
  }
  int BeginChain(int) override { return -1; }
  bool NextItem(EngineItem&) override { return false; }

  std::string log;
  std::int32_t records = 0;

 private:
  EngineResult Log(const char* what, std::int32_t c, const std::vector<std::int32_t>& values) {
    log += std::string(what) + " c" + std::to_string(c);
    for (std::int32_t v : values) {
      log += ' ';
      log += std::to_string(v);
    }
    log += "\n";
    return EngineResult::Ok;
  }
};

class SortDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, "One")
                    .Save(CutCondition{1, 10, 10, 1}));
    ASSERT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, "Three")
                    .Save(CutCondition{3, 10, 10, 1}));
    specification_.cutMethod = kCutMethodLayer;
    specification_.layerRows = {Row(0, {"Three"}), Row(1, {" ", "One"}), Row(2, {"One"})};
  }
  static CutSpecRow Row(std::int32_t key, std::vector<std::string> slots) {
    CutSpecRow row;
    row.key = key;
    row.name = "layer " + std::to_string(key);
    row.mediaSlots = std::move(slots);
    return row;
  }
  template <typename T>
  T& Add(std::int32_t layer = 0) {
    auto object = std::make_unique<T>();
    object->layerIndex = layer;
    object->colourNumber = 7;
    T& ref = *object;
    objects_.Append(std::move(object));
    return ref;
  }
  CutOrder Sort(SortEngine& engine, const SortRequest& request) {
    NullProgress progress;
    ConditionTable table(folder_.Path());
    return SortDriver(engine, progress)
        .Rebuild(objects_, specification_, table, request, CutGroup{});
  }

  TempFolder folder_;
  CutSpecification specification_;
  CutObjectList objects_;
};

TEST_F(SortDriverTest, FeedsStepsAnglesAndConditions) {
  objects_.extMin = Point{-2.5, 1.0};  // only the negative minimum (x) shifts
  Line& line = Add<Line>();
  line.start = Point{-2.5, 1.05};
  line.end = Point{0.99, -0.0};
  Polyline& triangle = Add<Polyline>(1);  // layer 1 has no media in its first slot
  triangle.polylineFlags = 1;
  triangle.vertices = {{0, 0, 0.5}, {1, 0, 0}, {0, 1, 0}};
  Arc& arc = Add<Arc>(2);
  arc.centre = Point{1, 2};
  arc.radius = 0.55;
  arc.startAngle = 350.0;
  arc.endAngle = 370.04;  // a turn more than 10.04
  Circle& circle = Add<Circle>();
  circle.centre = Point{3, 3};
  circle.radius = 1.0;
  Ellipse& ellipse = Add<Ellipse>();
  ellipse.centre = Point{5, 5};
  ellipse.majorAxis = Point{0, 2};  // pointing up: rotation 90 degrees
  ellipse.axisRatio = 0.5;
  ellipse.startParam = 0.0;
  ellipse.endParam = kPi;
  Spline& spline = Add<Spline>();
  spline.splineFlags = 1;  // closed: the first point again at the end
  spline.controlPoints = {{0, 0}, {1, 1}, {2, 0}};
  Line& far = Add<Line>();  // beyond what the engine's steps hold: left out
  far.start = Point{0, 0};
  far.end = Point{1e9, 0};
  Add<Line>().enabled = 0;
  Add<Line>().deleted = 1;

  RecordingEngine engine;
  SortRequest request;
  request.settings.spacing = 7;    // 0.7 mm
  request.settings.chainLine = 3;  // mm
  request.settings.groupPriority = 100;
  request.rotation = 270;
  request.scalePercent = 50;
  request.stepMicrometres = 50;  // F = 10 steps per mm
  Sort(engine, request);
  EXPECT_EQ(engine.log,
            "Begin 9 7 30\n"
            "Record 0 kind 0 cond 3\nMoveTo c3 0 10\nLineTo c3 34 0\n"
            "Record 1 kind 1 cond 255\nMoveTo c255 25 0\nLineTo c255 35 0\nLineTo c255 25 10\n"
            "LineTo c255 25 0\n"
            "Record 2 kind 2 cond 1\nArc c1 35 20 5 350000 370000\n"
            "Record 3 kind 3 cond 3\nCircle c3 55 30 10\n"
            "Record 4 kind 4 cond 3\nEllipse c3 75 50 20 10 0 180000 90000\n"
            "Record 5 kind 5 cond 3\nSpline c3 25 0 35 10 45 0 25 0\n"
            "Order 1 3\n");
}

TEST_F(SortDriverTest, ArcAndEllipseSweepsAsTheDrawingShowsThem) {
  struct Case {
    double start, end;
    const char* fed;
  };
  // Radius 1 mm at the centre (1, 2): 10 steps at (10, 20).
  const Case arcs[] = {
      {0, 360, "Arc c3 10 20 10 0 360000\n"},  // a full turn, not an empty one
      {90, 450, "Arc c3 10 20 10 90000 450000\n"},
      {0, 360.0000001, "Arc c3 10 20 10 0 360000\n"},   // a turn rounded up
      {0, 359.99999427, "Arc c3 10 20 10 0 360000\n"},  // and down, as a file writes it
      {30, 30, "Arc c3 10 20 10 30000 30000\n"},        // equal angles stay empty
      {10, 9.99, "Arc c3 10 20 10 10000 370000\n"},     // just short of a turn: not nothing
      {359.99, 10, "Arc c3 10 20 10 0 10000\n"},
      // The nearest tenth of the angle brought into [0, 360): -90.96 is 269.04, fed as 269.0;
      // -90 stays 270.0, not 270.1.
      {-90.96, 0, "Arc c3 10 20 10 269000 360000\n"},
      {-90, -45, "Arc c3 10 20 10 270000 315000\n"},
      {725, 10, "Arc c3 10 20 10 5000 10000\n"},
  };
  for (const Case& c : arcs) {
    objects_ = CutObjectList{};
    Arc& arc = Add<Arc>();
    arc.centre = Point{1, 2};
    arc.radius = 1;
    arc.startAngle = c.start;
    arc.endAngle = c.end;
    RecordingEngine engine;
    Sort(engine, SortRequest{});
    EXPECT_NE(engine.log.find(c.fed), std::string::npos) << c.start << " " << c.end << "\n"
                                                         << engine.log;
  }
  // A whole ellipse written with 2 pi rounded up, a half one ending on a parameter just past
  // 0, and one ending past 2 pi; the major axis pointing down is fed as 270.0 degrees.
  const Case ellipses[] = {
      {0, 6.28318530718, "Ellipse c3 50 50 20 10 0 360000 270000\n"},
      {4.71238898038, 4.14742025445e-13, "Ellipse c3 50 50 20 10 270000 360000 270000\n"},
      {3.87496216954, 8.69140844482, "Ellipse c3 50 50 20 10 204300 515700 270000\n"},
  };
  for (const Case& c : ellipses) {
    objects_ = CutObjectList{};
    Ellipse& ellipse = Add<Ellipse>();
    ellipse.centre = Point{5, 5};
    ellipse.majorAxis = Point{0, -2};
    ellipse.axisRatio = 0.5;
    ellipse.startParam = c.start;
    ellipse.endParam = c.end;
    RecordingEngine engine;
    Sort(engine, SortRequest{});
    EXPECT_NE(engine.log.find(c.fed), std::string::npos) << c.start << " " << c.end << "\n"
                                                         << engine.log;
  }
}

TEST_F(SortDriverTest, AFullTurnArcHoldsWhatLiesInsideIt) {
  // A ring written 180 -> 540, entered at its left point, nearer to the origin than the
  // square inside it: the square is cut first only if the ring's box is the whole circle.
  Arc& ring = Add<Arc>();
  ring.centre = Point{50, 10};
  ring.radius = 10;
  ring.startAngle = 180;
  ring.endAngle = 540;
  const Point corners[] = {{48, 8}, {52, 8}, {52, 12}, {48, 12}, {48, 8}};
  for (int i = 0; i < 4; ++i) {
    Line& side = Add<Line>();
    side.start = corners[i];
    side.end = corners[i + 1];
  }
  SortRequest request;
  request.settings.groupPriority = 100;  // distance
  for (bool fast : {true, false}) {
    CutSorter cutSorter;
    reference::ReferenceSorter referenceSorter;
    SortEngine& engine = fast ? static_cast<SortEngine&>(cutSorter) : referenceSorter;
    const CutOrder order = Sort(engine, request);
    ASSERT_EQ(order.groups.size(), 2u);
    EXPECT_EQ(order.groups[0].items.size(), 4u);
    ASSERT_EQ(order.groups[1].items.size(), 1u);
    EXPECT_EQ(order.groups[1].items[0].objectIndex, 0);
  }
}

TEST_F(SortDriverTest, ModesChooseRunsAndConditions) {
  // Drawn in the layer order 2, 0, 1, so that feeding in drawing order (c1 c3 c255) can be told
  // from feeding row by row (c3 c255 c1).
  Add<Line>(2).end = Point{1, 0};
  Add<Line>(0).end = Point{2, 0};
  Add<Line>(1).end = Point{3, 0};
  struct Case {
    // Mode 0 makes one run with each layer's condition, mode 3 one run with condition 1
    // throughout, and mode 1 a run per layer row. Mode 255 does not call the engine at all.
    std::int32_t mode;
    // In these cases values below 50 reach the engine as 2, exactly 50 as 0 and values above 50 as
    // 1.
    std::int32_t priority;
    // Passed on as quarter turns, so 180 becomes 2; 45 is not a full quarter and becomes 0.
    std::int32_t rotation;
    const char* runs;  // Begin / Order lines and the conditions fed
  } const cases[] = {
      {0, 30, 0, "Begin c1 c3 c255 Order 2 0 "},
      {3, 50, 90, "Begin c1 c1 c1 Order 0 1 "},
      {1, 71, 180, "Begin c3 Order 1 2 Begin c255 Order 1 2 Begin c1 Order 1 2 "},
      {7, 0, 45, "Begin c1 c3 c255 Order 2 0 "},  // an unknown mode sorts as None
      {255, 100, 0, ""},
  };
  for (const Case& c : cases) {
    RecordingEngine engine;
    SortRequest request;
    request.settings.sortMode = c.mode;
    request.settings.groupPriority = c.priority;
    request.rotation = c.rotation;
    const CutOrder order = Sort(engine, request);
    std::string runs;
    std::size_t at = 0;
    while (at < engine.log.size()) {
      const std::size_t end = engine.log.find('\n', at);
      const std::string line = engine.log.substr(at, end - at);
      at = end + 1;
      if (line.rfind("Begin", 0) == 0) runs += "Begin ";
      if (line.rfind("Order", 0) == 0) runs += line + " ";
      // "MoveTo " is seven characters long, so the text from position 7 to the next space is the
      // condition, such as c255.
      if (line.rfind("MoveTo", 0) == 0) runs += line.substr(7, line.find(' ', 7) - 7) + " ";
    }
    EXPECT_EQ(runs, c.runs) << "mode " << c.mode;
    // With mode 255 the driver builds the three groups itself. In the other modes the groups come
    // from the engine, and this one reports none.
    EXPECT_EQ(order.groups.size(), c.mode == 255 ? 3u : 0u);
  }
}

TEST_F(SortDriverTest, CheckMarksEnableObjectsByLayerOrColour) {
  for (std::int32_t layer : {0, 1, 2, 1})
    Add<Line>(layer).colour = MakeRgb(static_cast<unsigned>(layer), 0, 0);
  specification_.layerRows[1].checked = 0;
  SortDriver::ApplyCutSpecification(objects_, specification_);
  std::string enabled;
  for (std::size_t i = 0; i < objects_.Count(); ++i)
    enabled += std::to_string(objects_.At(i).enabled);
  EXPECT_EQ(enabled, "1010");

  // By colour the rows match the RGB colour, later rows winning.
  specification_.cutMethod = kCutMethodColor;
  CutSpecRow red = Row(1, {"One"});
  red.colour = MakeRgb(1, 0, 0);
  CutSpecRow black = Row(0, {"One"});
  black.colour = MakeRgb(0, 0, 0);
  black.checked = 0;
  CutSpecRow blackAgain = black;
  blackAgain.checked = 1;
  specification_.colourRows = {red, black};
  SortDriver::ApplyCutSpecification(objects_, specification_);
  enabled.clear();
  for (std::size_t i = 0; i < objects_.Count(); ++i)
    enabled += std::to_string(objects_.At(i).enabled);
  EXPECT_EQ(enabled, "0111");
  specification_.colourRows = {black, blackAgain};
  SortDriver::ApplyCutSpecification(objects_, specification_);
  EXPECT_EQ(objects_.At(0).enabled, 1);
}

TEST_F(SortDriverTest, SortingProgressCountsFeedingAndEmitting) {
  for (int i = 0; i < 3; ++i) {
    Line& line = Add<Line>();
    line.start = Point{10.0 * i, 0};
    line.end = Point{10.0 * i + 10, 0};
  }
  Add<Line>().enabled = 0;
  CutSorter engine;
  test::RecordingProgress progress;
  ConditionTable table(folder_.Path());
  const CutOrder order = SortDriver(engine, progress)
                             .Rebuild(objects_, specification_, table, SortRequest{}, CutGroup{});
  EXPECT_EQ(order.groups.size(), 1u);
  EXPECT_EQ(progress.message, "Sorting");
  EXPECT_EQ(progress.maximum, 8);  // twice the objects
  EXPECT_EQ(progress.steps, 6);    // three fed, three emitted
  EXPECT_TRUE(progress.ended);
}

// Objects the order cannot hold are counted by reason, in every mode that runs the engine,
// and each rebuild counts anew.
TEST_F(SortDriverTest, CountsWhatTheOrderLeavesOutByReason) {
  Line& kept = Add<Line>();
  kept.end = Point{10, 0};
  Line& far = Add<Line>(1);  // beyond what the engine's steps hold
  far.end = Point{1e9, 0};
  Add<Circle>(2).radius = 1e9;
  Line& tiny = Add<Line>(2);  // 0.05 mm: both ends on step 200
  tiny.start = Point{20, 0};
  tiny.end = Point{20.05, 0};
  Add<Polyline>().vertices = {{30, 0, 0}, {30.01, 0.02, 0}, {30.09, 0.09, 0}};  // step (300, 0)
  Add<Spline>(1);           // no control points: nothing to feed
  Line& off = Add<Line>();  // not to be cut: not counted
  off.end = Point{1e9, 0};
  off.enabled = 0;

  CutSorter engine;
  NullProgress progress;
  ConditionTable table(folder_.Path());
  SortDriver driver(engine, progress);
  for (const std::int32_t mode : {kSortModeNone, kSortModeLayer, kSortModeAll}) {
    SortRequest request;
    request.settings.sortMode = mode;
    const CutOrder order = driver.Rebuild(objects_, specification_, table, request, CutGroup{});
    ASSERT_EQ(order.groups.size(), 1u) << "mode " << mode;
    EXPECT_EQ(order.groups[0].items[0].objectIndex, 0);
    EXPECT_EQ(driver.LeftOut(), (LeftOutObjects{2, 2, 1})) << "mode " << mode;
  }
  // Unsorted, every object to be cut is a group of its own: nothing is left out.
  SortRequest unsorted;
  unsorted.settings.sortMode = kSortModeUnsorted;
  const CutOrder all = driver.Rebuild(objects_, specification_, table, unsorted, CutGroup{});
  EXPECT_EQ(all.groups.size(), 6u);
  EXPECT_EQ(driver.LeftOut(), LeftOutObjects{});
}

// Random drawings of every kind through the driver with both engines: the same CutOrder.
TEST_F(SortDriverTest, BothEnginesGiveTheSameOrder) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> at(-20.0, 200.0);
  std::uniform_int_distribution<int> pick(0, 99);
  const auto snap = [&](double v) { return pick(rng) < 50 ? std::round(v) : v; };
  for (int round = 0; round < 40; ++round) {
    objects_ = CutObjectList{};
    objects_.extMin = Point{-20, -20};
    Point last{0, 0};
    for (int i = 0; i < 150; ++i) {
      const int layer = pick(rng) % 3;
      const int k = pick(rng);
      Point a{snap(at(rng)), snap(at(rng))};
      if (pick(rng) < 60) a = Point{last.x + (pick(rng) % 3) * 0.2, last.y};
      const Point b{snap(at(rng)), snap(at(rng))};
      if (k < 55) {
        Line& line = Add<Line>(layer);
        line.start = a;
        line.end = b;
        last = b;
      } else if (k < 70) {
        Polyline& poly = Add<Polyline>(layer);
        poly.polylineFlags = pick(rng) % 2;
        const double s = 1 + pick(rng) % 20;
        poly.vertices = {
            {a.x, a.y, 0}, {a.x + s, a.y, 0}, {a.x + s, a.y + s, 0}, {a.x, a.y + s, 0}};
        last = a;
      } else if (k < 80) {
        Circle& circle = Add<Circle>(layer);
        circle.centre = a;
        circle.radius = 1 + pick(rng) % 30;
      } else if (k < 90) {
        Arc& arc = Add<Arc>(layer);
        arc.centre = a;
        arc.radius = 1 + pick(rng) % 30;
        arc.startAngle = pick(rng) * 3.6;
        arc.endAngle = pick(rng) * 3.6;
      } else if (k < 95) {
        Ellipse& ellipse = Add<Ellipse>(layer);
        ellipse.centre = a;
        ellipse.majorAxis =
            Point{static_cast<double>(1 + pick(rng) % 10), static_cast<double>(pick(rng) % 5)};
        ellipse.axisRatio = 0.5;
        ellipse.startParam = pick(rng) * 0.0628;
        ellipse.endParam = pick(rng) * 0.0628;
      } else {
        Spline& spline = Add<Spline>(layer);
        spline.controlPoints = {a, Point{a.x + 3, a.y + 5}, b};
        last = b;
      }
    }
    for (std::int32_t mode : {0, 1, 3}) {
      for (std::int32_t priority : {0, 50, 100}) {
        SortRequest request;
        request.settings = SortSettings{mode, round % 11, (round * 7) % 21, priority};
        request.rotation = 90 * (round % 4);
        request.stepMicrometres = round % 2 == 0 ? 100 : 25;
        reference::ReferenceSorter slow;
        CutSorter fast;
        const CutOrder expected = Sort(slow, request);
        ASSERT_EQ(Sort(fast, request), expected) << "round " << round << " mode " << mode;
        ASSERT_FALSE(expected.groups.empty());
        // A valid order: no empty group, no object twice, no group starting joined.
        std::vector<int> seen(objects_.Count(), 0);
        for (const CutGroup& g : expected.groups) {
          ASSERT_FALSE(g.items.empty());
          EXPECT_EQ(g.items.front().joined, 0);
          for (const CutItem& it : g.items)
            ASSERT_EQ(++seen[static_cast<std::size_t>(it.objectIndex)], 1);
        }
      }
    }
  }
}

}  // namespace
}  // namespace morvik
