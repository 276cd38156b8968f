// Overcut: closed contours, and only those, are cut on past their start along their own path;
// the command text of every other cut stays as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../document/scripted_prompts.h"
#include "../support/recording_queue.h"
#include "conditions/media_name.h"
#include "model/arc.h"
#include "model/circle.h"
#include "model/ellipse.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/spline.h"
#include "output/command_reader.h"
#include "output/layout.h"
#include "output/output_job.h"

namespace morvik {
namespace {

struct Drawing {
  CutObjectList objects;
  DocumentSettings settings;

  // An object of kind T cut as item `joined` of the last group, or of a group of its own.
  template <typename T>
  T& Add(bool joinedToLast = false) {
    // The reference is taken before the pointer is moved into the list, which then owns the
    // object; callers fill in the geometry through it afterwards.
    auto object = std::make_unique<T>();
    T& ref = *object;
    object->colourNumber = 7;
    objects.Append(std::move(object));
    const CutItem item{static_cast<std::int32_t>(objects.Count() - 1), 0, joinedToLast ? 1 : 0, 0};
    // With no group to join yet, a joined item opens its own group. Builders of chains pass i > 0,
    // so the first line opens the group and the later ones join it.
    if (joinedToLast && !settings.cutOrder.groups.empty()) {
      settings.cutOrder.groups.back().items.push_back(item);
    } else {
      settings.cutOrder.groups.push_back(CutGroup{0, {item}});
    }
    return ref;
  }
};

// The job's single document between its header and its footer.
std::string Commands(Drawing& d, bool overcut, double length = 1.0, std::int32_t rotation = 0) {
  CutSpecRow row;
  row.key = 0;
  row.name = "0";
  row.mediaSlots = {std::string(kReservedMediaNames[1])};
  d.settings.cutSpecification.layerRows = {row};
  // The builders set the geometry only after Add has appended the object, so the bounds have to be
  // worked out here, before the job runs.
  for (std::size_t i = 0; i < d.objects.Count(); ++i) d.objects.At(i).RecalcBounds();
  // Fixed extents of 200 by 200 mm give every drawing the same sheet, so coordinates do not depend
  // on the shape: drawing point (0, 0) lies 100 mm in.
  d.objects.extMin = {-100, -100};
  d.objects.extMax = {100, 100};
  OutputSettings& o = d.settings.outputSettings;
  o.printerName = "Cutter";
  o.dataMediaWidth = 200;
  o.dataMediaLength = 200;
  o.rotation = rotation;
  o.overcutOn = overcut;
  o.overcutLength = length;
  // Derives the layout from the fields set above, so it has to come after them and before the job.
  RecomputeLayout(o);
  OutputJobSetup setup;
  // A step of 100 micrometres makes 10 steps per mm, the scale of all the coordinates the tests
  // below expect.
  setup.stepMicrometres = 100;
  setup.footerCommands = "";
  test::RecordingQueue queue;
  test::ScriptedPrompts prompts;
  std::string printFile;
  RunOutputJob(queue, prompts, {d.objects, d.settings, printFile, "t"}, setup);
  EXPECT_EQ(queue.Delivered().size(), 1u);
  // The expectation above does not end the function, so this return keeps the code from indexing
  // an empty queue.
  if (queue.Delivered().empty()) return {};
  const std::vector<std::string>& writes = queue.Delivered()[0]->writes;
  std::string body;
  // The first and last writes are left out. Comparing i + 1 with the size, rather than i with size
  // - 1, also holds for an empty list, where the subtraction would wrap around.
  for (std::size_t i = 1; i + 1 < writes.size(); ++i) body += writes[i];
  return body;
}

// Projects p onto each segment and clamps the foot to its ends: for (0, 0) to (10, 0) and p = (13,
// 4), t is 1.3, clamped to 1, and the distance is 5. A segment of no length counts as its point,
// and a path of fewer than two points gives INFINITY.
double DistanceToPath(const std::vector<Point>& path, Point p) {
  double best = INFINITY;
  for (std::size_t i = 1; i < path.size(); ++i) {
    const Point a = path[i - 1];
    const Point b = path[i];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
  }
  return best;
}

struct Case {
  const char* name;
  std::function<void(Drawing&)> build;
  // Whether an overcut is expected, which is not quite the same as the shape being closed: the
  // divided circle has false.
  bool closed;
};

// Some of the open cases are a closed one with a single thing taken away: the polyline's flag, the
// square's last side or the circle's undivided state.
const Case kCases[] = {
    {"closed polyline with a bulge",
     [](Drawing& d) {
       auto& p = d.Add<Polyline>();
       // This flag closes the polyline; the side from the last vertex back to the first is not in
       // the list.
       p.polylineFlags = 1;
       p.vertices = {{0, 0, 0}, {30, 0, 0.4}, {30, 20, 0}, {0, 20, 0}};
     },
     true},
    {"circle",
     [](Drawing& d) {
       auto& c = d.Add<Circle>();
       c.centre = {10, 10};
       c.radius = 8;
     },
     true},
    {"full ellipse",
     [](Drawing& d) {
       auto& e = d.Add<Ellipse>();
       e.centre = {0, 0};
       e.majorAxis = {20, 5};
       e.axisRatio = 0.5;
       e.endParam = 6.283185307179586;
     },
     true},
    {"closed spline",
     [](Drawing& d) {
       auto& s = d.Add<Spline>();
       s.degree = 3;
       s.splineFlags = 1;
       // The curve closes because its first and last control points coincide and the end knots are
       // repeated four times for degree 3, which makes it start and end on them. Six points and
       // degree 3 need 6 + 3 + 1 = 10 knots.
       s.controlPoints = {{0, 0}, {10, 20}, {30, 20}, {40, 0}, {20, -15}, {0, 0}};
       s.knots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
     },
     true},
    {"square of four joined lines",
     [](Drawing& d) {
       // No single object here is closed; the contour closes only because the fourth joined line
       // ends where the first began.
       const Point corners[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}};
       for (int i = 0; i < 4; ++i) {
         auto& l = d.Add<Line>(i > 0);
         l.start = corners[i];
         l.end = corners[i + 1];
       }
     },
     true},
    {"open polyline",
     [](Drawing& d) {
       auto& p = d.Add<Polyline>();
       p.vertices = {{0, 0, 0}, {30, 0, 0.4}, {30, 20, 0}, {0, 20, 0}};
     },
     false},
    {"arc",
     [](Drawing& d) {
       auto& a = d.Add<Arc>();
       a.centre = {0, 0};
       a.radius = 10;
       a.startAngle = 0;
       // The missing 10 degrees leave a gap of about 1.7 mm between the arc's ends.
       a.endAngle = 350;
     },
     false},
    {"line",
     [](Drawing& d) {
       auto& l = d.Add<Line>();
       l.start = {0, 0};
       l.end = {30, 0};
     },
     false},
    {"open spline",
     [](Drawing& d) {
       auto& s = d.Add<Spline>();
       s.degree = 3;
       s.controlPoints = {{0, 0}, {10, 20}, {30, 20}, {40, 0}};
       s.knots = {0, 0, 0, 0, 1, 1, 1, 1};
     },
     false},
    {"three joined sides of a square",
     [](Drawing& d) {
       const Point corners[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
       for (int i = 0; i < 3; ++i) {
         auto& l = d.Add<Line>(i > 0);
         l.start = corners[i];
         l.end = corners[i + 1];
       }
     },
     false},
    {"divided circle",
     [](Drawing& d) {
       auto& c = d.Add<Circle>();
       c.centre = {10, 10};
       c.radius = 8;
       d.settings.cutOrder.groups.back().items.back().divided = 1;
     },
     false},
};

TEST(Overcut, ClosedContoursAreCutOnAlongThemselvesAndOpenOnesAreLeftAlone) {
  for (const std::int32_t rotation : {0, 90}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(std::string(c.name) + ", rotation " + std::to_string(rotation));
      // Commands changes the settings of the drawing it is given, so each run gets one built
      // afresh.
      Drawing off;
      c.build(off);
      Drawing on;
      c.build(on);
      const std::string plain = Commands(off, false, 1.0, rotation);
      const std::string cut = Commands(on, true, 1.0, rotation);
      if (!c.closed) {
        EXPECT_EQ(cut, plain);
        continue;
      }
      // The overcut is one insertion of draws after the contour; the rest is byte for byte.
      ASSERT_GT(cut.size(), plain.size());
      // Finds where the texts part. With plain "abz" and cut "abXYz", prefix is 2 and added is 2,
      // and removing those two characters must give back "abz". The loop cannot run past the end
      // of cut, which is longer.
      std::size_t prefix = 0;
      while (prefix < plain.size() && plain[prefix] == cut[prefix]) ++prefix;
      const std::size_t added = cut.size() - plain.size();
      EXPECT_EQ(cut.substr(0, prefix) + cut.substr(prefix + added), plain);
      const std::string extra = cut.substr(prefix, added);
      const BladePath extraPath = ReadBladePath(extra);
      ASSERT_TRUE(extraPath.Ok());
      for (const BladeStroke& s : extraPath.strokes) EXPECT_TRUE(s.cut) << extra;

      // The draws run 1 mm (10 steps) on along the contour's own path, from its start.
      const BladePath before = ReadBladePath(plain);
      const BladePath after = ReadBladePath(cut);
      ASSERT_TRUE(before.Ok() && after.Ok());
      std::vector<Point> contour;
      for (const BladeStroke& s : before.strokes) {
        if (s.cut) contour.insert(contour.end(), s.points.begin(), s.points.end());
      }
      double overcut = 0;
      std::vector<Point> overcutPoints;
      for (const BladeStroke& s : after.strokes) {
        // commandOffset and prefix both count characters in cut, so strokes starting before the
        // insertion are skipped and only the overcut is measured.
        if (!s.cut || s.commandOffset < prefix) continue;
        for (std::size_t i = 1; i < s.points.size(); ++i) {
          overcut +=
              std::hypot(s.points[i].x - s.points[i - 1].x, s.points[i].y - s.points[i - 1].y);
          overcutPoints.push_back(s.points[i]);
        }
      }
      EXPECT_NEAR(overcut, 10.0, 1e-3);
      for (const Point& p : overcutPoints) EXPECT_LT(DistanceToPath(contour, p), 0.01);
      const Point start = contour.front();
      const Point end = overcutPoints.back();
      // The length alone would also be met by a blade that doubled back. The tolerance allows for
      // curvature: on the circle of 80 steps radius, an arc of 10 steps spans a chord of about
      // 9.99.
      EXPECT_NEAR(std::hypot(end.x - start.x, end.y - start.y), 10.0, 0.5);
    }
  }
}

TEST(Overcut, TheNextObjectMovesToItsStartAndZeroLengthCutsNothingMore) {
  // A square, then a line starting 0.5 mm from the square's start: within the join distance,
  // so without overcut the blade goes on without a lift; after an overcut it must move.
  const auto build = [](Drawing& d) {
    auto& p = d.Add<Polyline>();
    p.polylineFlags = 1;
    p.vertices = {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}};
    auto& l = d.Add<Line>();
    l.start = {0, 0.5};
    l.end = {0, 10};
    d.settings.sortSettings.spacing = 10;  // 1 mm
  };
  Drawing on;
  build(on);
  const std::string cut = Commands(on, true);
  // The drawing sits 100 mm into the sheet (its extents start at -100).
  const std::size_t overcut = cut.find("D1010,1000\x03");
  ASSERT_NE(overcut, std::string::npos) << cut;
  // The draw just found is 11 characters with its end byte, so the next command starts there. It
  // must be a move to the line's start, 0.5 mm or 5 steps up.
  EXPECT_EQ(cut.substr(overcut + 11, 11), "M1000,1005,") << cut;

  Drawing zero;
  build(zero);
  Drawing off;
  build(off);
  EXPECT_EQ(Commands(zero, true, 0.0), Commands(off, false));
}

}  // namespace
}  // namespace morvik
