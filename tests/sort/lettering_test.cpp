// Lettering from the DejaVu fonts (tests/data/lettering, written by make_lettering.py) as
// closed polylines, degree-2 splines and shuffled lines and arcs: under the inner-first
// priorities every letter's holes are cut before the letter, both engines agree, and the
// cut read back from the command text follows every outline within one plotter step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "../document/scripted_prompts.h"
#include "../support/recording_queue.h"
#include "conditions/condition_table.h"
#include "document/drawing_document.h"
#include "document/driver_document_sorter.h"
#include "model/arc.h"
#include "model/line.h"
#include "model/polyline.h"
#include "model/progress.h"
#include "model/spline.h"
#include "output/command_reader.h"
#include "output/layout.h"
#include "prefs/preferences.h"
#include "reference_sorter.h"
#include "sort/sort_driver.h"

namespace morvik {
namespace {

constexpr double kPi = 3.14159265358979323846;

// One contour of the drawing's ".contours" file.
struct Contour {
  int glyph = 0;
  int parent = -1;  // the contour that holds it, -1 none
  std::vector<std::int32_t> objects;
};

std::vector<Contour> ReadContours(const std::string& path) {
  std::vector<Contour> contours;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string word;
    Contour c;
    fields >> word >> c.glyph >> c.parent;
    std::int32_t object = 0;
    while (fields >> object) c.objects.push_back(object);
    contours.push_back(std::move(c));
  }
  return contours;
}

// The same order as the document's sort, through the straightforward engine.
class ReferenceDocumentSorter final : public DocumentSorter {
 public:
  explicit ReferenceDocumentSorter(std::int32_t stepMicrometres) : step_(stepMicrometres) {}
  CutOrder Rebuild(CutObjectList& objects, const DocumentSettings& settings,
                   LoadControl& control) override {
    SortDriver::ApplyCutSpecification(objects, settings.cutSpecification);
    reference::ReferenceSorter engine;
    SortDriver driver(engine, control.progress());
    ConditionTable table;
    const SortRequest request{settings.sortSettings, settings.outputSettings.scalePercent,
                              settings.outputSettings.rotation, step_};
    return driver.Rebuild(objects, settings.cutSpecification, table, request,
                          settings.cutOrder.removed);
  }

 private:
  std::int32_t step_;
};

// A curve's points from its defining values, worked out here apart from the model's own
// flattening, in chords of about two steps (`stepsPerMm`): within a twentieth of a step of
// curves whose radius is ten steps or more.
std::vector<Point> TrueOutline(const CutObject& object, double stepsPerMm) {
  const auto chords = [stepsPerMm](double lengthMm) {
    return std::clamp(static_cast<int>(std::ceil(lengthMm * stepsPerMm / 2)), 8, 100000);
  };
  std::vector<Point> points;
  switch (object.Kind()) {
    case kKindLine: {
      const auto& line = static_cast<const Line&>(object);
      points = {line.start, line.end};
      break;
    }
    case kKindPolyline: {
      const auto& polyline = static_cast<const Polyline&>(object);
      for (const Vertex& v : polyline.vertices) points.push_back(Point{v.x, v.y});
      if (polyline.IsClosed() && !points.empty()) points.push_back(points.front());
      break;
    }
    case kKindArc: {
      const auto& arc = static_cast<const Arc&>(object);
      // Counter-clockwise from start to end; an end at or below the start goes round once
      // more, so 0 to 360 and 90 to 450 are whole turns.
      double sweep = arc.endAngle - arc.startAngle;
      if (sweep <= 0) sweep += 360.0;
      const int n = chords(std::fabs(arc.radius) * sweep * kPi / 180.0);
      for (int i = 0; i <= n; ++i) {
        const double a = (arc.startAngle + sweep * i / n) * kPi / 180.0;
        points.push_back(Point{arc.centre.x + arc.radius * std::cos(a),
                               arc.centre.y + arc.radius * std::sin(a)});
      }
      break;
    }
    case kKindSpline: {
      // de Boor over a clamped knot vector; a span's length taken from its control points.
      const auto& spline = static_cast<const Spline&>(object);
      const int p = spline.degree;
      const std::vector<double>& u = spline.knots;
      const std::vector<Point>& c = spline.controlPoints;
      const int last = static_cast<int>(c.size()) - 1;
      for (int j = p; j <= last; ++j) {
        if (!(u[j + 1] > u[j])) continue;
        double length = 0;
        for (int k = j - p + 1; k <= j; ++k)
          length += std::hypot(c[k].x - c[k - 1].x, c[k].y - c[k - 1].y);
        const int n = chords(length);
        for (int i = 0; i <= n; ++i) {
          const double t = u[j] + (u[j + 1] - u[j]) * i / n;
          std::vector<Point> d(c.begin() + (j - p), c.begin() + j + 1);
          for (int r = 1; r <= p; ++r) {
            for (int k = p; k >= r; --k) {
              const double lo = u[j - p + k];
              const double alpha = (t - lo) / (u[j + 1 + k - r] - lo);
              d[k] = Point{(1 - alpha) * d[k - 1].x + alpha * d[k].x,
                           (1 - alpha) * d[k - 1].y + alpha * d[k].y};
            }
          }
          points.push_back(d[p]);
        }
      }
      break;
    }
    default: ADD_FAILURE() << "no lettering object of kind " << object.Kind();
  }
  return points;
}

// Segments filed in square cells (steps) for the nearest distance within one cell.
class Segments {
 public:
  static constexpr double kCell = 8.0;
  void Add(Point a, Point b) {
    const auto index = static_cast<std::int32_t>(segments_.size());
    segments_.push_back({a, b});
    const double x0 = std::floor(std::min(a.x, b.x) / kCell),
                 x1 = std::floor(std::max(a.x, b.x) / kCell);
    const double y0 = std::floor(std::min(a.y, b.y) / kCell),
                 y1 = std::floor(std::max(a.y, b.y) / kCell);
    for (double x = x0; x <= x1; ++x) {
      for (double y = y0; y <= y1; ++y) cells_[Key(x, y)].push_back(index);
    }
  }
  // The distance from p to the nearest segment, or kCell when none is that near.
  double Nearest(Point p) const {
    double best = kCell;
    const double cx = std::floor(p.x / kCell), cy = std::floor(p.y / kCell);
    for (double x = cx - 1; x <= cx + 1; ++x) {
      for (double y = cy - 1; y <= cy + 1; ++y) {
        const auto found = cells_.find(Key(x, y));
        if (found == cells_.end()) continue;
        for (std::int32_t i : found->second)
          best = std::min(best, Distance(p, segments_[i].a, segments_[i].b));
      }
    }
    return best;
  }

 private:
  struct Segment {
    Point a, b;
  };
  static double Distance(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
  }
  static std::int64_t Key(double x, double y) {
    return (static_cast<std::int64_t>(x) << 32) ^ (static_cast<std::int64_t>(y) & 0xffffffff);
  }
  std::vector<Segment> segments_;
  std::unordered_map<std::int64_t, std::vector<std::int32_t>> cells_;
};

// Calls visit at points along a -> b at most half a step apart, ends included.
template <typename Visit>
void Along(Point a, Point b, Visit&& visit) {
  const int n = std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) * 2)));
  for (int i = 0; i <= n; ++i) visit(Point{a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n});
}

const char* const kDrawings[] = {
    "polylines",     "splines_unit",   "splines_integer", "splines_integer_large",
    "exploded_sans", "exploded_serif", "exploded_small"};

class LetteringTest : public ::testing::Test {
 protected:
  static std::string Path(const std::string& name) {
    return std::string(MORVIK_LETTERING) + "/" + name;
  }

  // Opens the drawing with the production sort at the given step (preference code).
  std::unique_ptr<DrawingDocument> Open(const std::string& name, std::int32_t stepSize) {
    preferences_.stepSize = stepSize;
    auto document = std::make_unique<DrawingDocument>(preferences_, prompts_, progress_, sorter_);
    EXPECT_TRUE(document->Open(Path(name + ".dxf"))) << name;
    return document;
  }

  Preferences preferences_;
  test::ScriptedPrompts prompts_;
  NullProgress progress_;
  DriverDocumentSorter sorter_{[this] { return preferences_.StepMicrometres(); }};
};

TEST_F(LetteringTest, HolesAreCutBeforeTheirLettersAndBothEnginesAgree) {
  // With the travel search too, which must keep the holes first (the reference engine has
  // no search: its order is compared only without it).
  struct Setting {
    std::int32_t priority, rotation;
    bool optimise;
  } const settings[] = {{100, 0, false}, {0, 0, false}, {0, 90, false}, {100, 270, false},
                        {100, 0, true},  {0, 90, true}};
  for (const char* name : kDrawings) {
    const std::vector<Contour> contours = ReadContours(Path(std::string(name) + ".contours"));
    ASSERT_FALSE(contours.empty()) << name;
    std::unique_ptr<DrawingDocument> document = Open(name, 0);
    ReferenceDocumentSorter referenceSorter(preferences_.StepMicrometres());
    DrawingDocument reference(preferences_, prompts_, progress_, referenceSorter);
    ASSERT_TRUE(reference.Open(Path(std::string(name) + ".dxf")));
    for (const Setting& s : settings) {
      SCOPED_TRACE(std::string(name) + ", priority " + std::to_string(s.priority) + ", rotation " +
                   std::to_string(s.rotation) + (s.optimise ? ", optimised" : ""));
      for (DrawingDocument* d : {document.get(), &reference}) {
        SortSettings sort = d->Settings().sortSettings;
        sort.groupPriority = s.priority;
        sort.optimiseTravel = d == document.get() && s.optimise ? 1 : 0;
        d->SetSortSettings(sort);
        OutputSettings output = d->Settings().outputSettings;
        output.rotation = s.rotation;
        d->SetOutputSettings(output);
        d->Sort(true);
      }
      const CutOrder& order = document->Settings().cutOrder;
      if (!s.optimise) {
        EXPECT_EQ(order.groups, reference.Settings().cutOrder.groups);
      }

      std::vector<int> groupOf(document->Objects().Count(), -1);
      for (std::size_t g = 0; g < order.groups.size(); ++g) {
        for (const CutItem& item : order.groups[g].items) {
          groupOf.at(static_cast<std::size_t>(item.objectIndex)) = static_cast<int>(g);
        }
      }
      const auto first = [&](const Contour& c) {
        int at = static_cast<int>(order.groups.size());
        for (std::int32_t o : c.objects) at = std::min(at, groupOf[static_cast<std::size_t>(o)]);
        return at;
      };
      const auto last = [&](const Contour& c) {
        int at = -1;
        for (std::int32_t o : c.objects) at = std::max(at, groupOf[static_cast<std::size_t>(o)]);
        return at;
      };
      int holes = 0;
      for (std::size_t k = 0; k < contours.size(); ++k) {
        const Contour& c = contours[k];
        ASSERT_GE(first(c), 0) << "contour " << k << " not cut";
        if (c.parent < 0) continue;
        ++holes;
        const Contour& holder = contours[static_cast<std::size_t>(c.parent)];
        EXPECT_LT(last(c), first(holder))
            << "contour " << k << " of glyph " << c.glyph << " (groups " << first(c) << ".."
            << last(c) << ") is not cut before contour " << c.parent << " that holds it (groups "
            << first(holder) << ".." << last(holder) << ")";
      }
      EXPECT_GT(holes, 0);
      // No group holds pieces of two contours: a hole joined to its letter (or letters joined
      // to each other) could not be cut first. A contour may still take two groups: a piece
      // shorter than the spacing is left over when the rest has closed over its gap.
      std::vector<int> contourOfGroup(order.groups.size(), -1);
      for (std::size_t k = 0; k < contours.size(); ++k) {
        for (std::int32_t o : contours[k].objects) {
          const int g = groupOf[static_cast<std::size_t>(o)];
          int& owner = contourOfGroup[static_cast<std::size_t>(g)];
          EXPECT_TRUE(owner < 0 || owner == static_cast<int>(k))
              << "group " << g << " holds contours " << owner << " and " << k;
          owner = static_cast<int>(k);
        }
      }
    }
  }
}

TEST_F(LetteringTest, TheCutFollowsEveryOutlineWithinOneStep) {
  struct Run {
    const char* name;
    std::int32_t stepSize;  // preference code: 0 is 0.1 mm, 2 is 0.025 mm
    bool optimise;          // the travel search on
  } const runs[] = {
      {"polylines", 0, false},
      {"polylines", 2, false},
      {"splines_unit", 0, false},
      {"splines_unit", 2, false},
      {"splines_integer", 0, false},
      {"splines_integer", 2, false},
      {"splines_integer_large", 0, false},
      {"splines_integer_large", 2, false},
      {"exploded_sans", 0, false},
      {"exploded_serif", 0, false},
      {"polylines", 0, true},
      {"splines_integer", 2, true},
      {"exploded_sans", 0, true},
      {"exploded_serif", 2, true},
  };
  // Not the 6 mm lettering: its bars are thinner than the spacing, and a blade that stands
  // within the spacing of the next group's start cuts on from where it stands.
  for (const Run& run : runs) {
    SCOPED_TRACE(std::string(run.name) + ", step code " + std::to_string(run.stepSize) +
                 (run.optimise ? ", optimised" : ""));
    const std::vector<Contour> contours = ReadContours(Path(std::string(run.name) + ".contours"));
    std::unique_ptr<DrawingDocument> document = Open(run.name, run.stepSize);
    OutputSettings s = document->Settings().outputSettings;
    s.printerName = "Cutter";
    SortSettings sort = document->Settings().sortSettings;
    sort.groupPriority = 100;
    sort.optimiseTravel = run.optimise ? 1 : 0;
    document->SetSortSettings(sort);
    document->Sort(true);
    RecomputeLayout(s);
    document->SetOutputSettings(s);
    test::RecordingQueue queue;
    ASSERT_EQ(document->Output(queue, "Morvik").status, OutputJobStatus::Done);
    ASSERT_EQ(queue.Delivered().size(), 1u);
    const BladePath path = ReadBladePath(queue.Delivered()[0]->Bytes());
    ASSERT_TRUE(path.Ok()) << path.error << " at " << path.errorOffset;

    // Drawing millimetres to the steps of the page, as the layout places the one copy.
    const CutObjectList& objects = document->Objects();
    const double stepsPerMm = 1000.0 / preferences_.StepMicrometres();
    const LayoutRect& page = s.pageRects.at(0);
    const LayoutRect& copy = s.copyRects.at(0);
    const Point origin{
        std::trunc((copy.x1 - s.dataRect.x1) * stepsPerMm) - std::trunc(page.x1 * stepsPerMm),
        std::trunc((copy.y1 - s.dataRect.y1) * stepsPerMm) - std::trunc(page.y1 * stepsPerMm)};
    const auto toSteps = [&](Point p) {
      const double x = objects.extMin.x < 0 ? p.x - objects.extMin.x : p.x;
      const double y = objects.extMin.y < 0 ? p.y - objects.extMin.y : p.y;
      return Point{origin.x + x * stepsPerMm, origin.y + y * stepsPerMm};
    };

    Segments truth;
    std::vector<std::vector<Point>> outlines(objects.Count());
    for (const Contour& c : contours) {
      for (std::int32_t o : c.objects) {
        std::vector<Point>& outline = outlines[static_cast<std::size_t>(o)];
        outline = TrueOutline(objects.At(static_cast<std::size_t>(o)), stepsPerMm);
        for (Point& p : outline) p = toSteps(p);
        for (std::size_t k = 1; k < outline.size(); ++k) truth.Add(outline[k - 1], outline[k]);
      }
    }
    Segments cut;
    for (const BladeStroke& stroke : path.strokes) {
      if (!stroke.cut) continue;
      for (std::size_t k = 1; k < stroke.points.size(); ++k)
        cut.Add(stroke.points[k - 1], stroke.points[k]);
    }

    // The farthest any cut lies from the outlines, and any outline from the cut.
    double stray = 0;
    Point strayAt;
    for (const BladeStroke& stroke : path.strokes) {
      if (!stroke.cut) continue;
      for (std::size_t k = 1; k < stroke.points.size(); ++k) {
        Along(stroke.points[k - 1], stroke.points[k], [&](Point p) {
          const double d = truth.Nearest(p);
          if (d > stray) stray = d, strayAt = p;
        });
      }
    }
    EXPECT_LE(stray, 1.0) << "cut " << stray << " steps off the lettering at " << strayAt.x << ","
                          << strayAt.y;
    for (std::size_t k = 0; k < contours.size(); ++k) {
      double missed = 0;
      Point missedAt;
      std::int32_t missedObject = -1;
      for (std::int32_t o : contours[k].objects) {
        const std::vector<Point>& outline = outlines[static_cast<std::size_t>(o)];
        for (std::size_t i = 1; i < outline.size(); ++i) {
          Along(outline[i - 1], outline[i], [&](Point p) {
            const double d = cut.Nearest(p);
            if (d > missed) missed = d, missedAt = p, missedObject = o;
          });
        }
      }
      EXPECT_LE(missed, 1.0) << "object " << missedObject << " (contour " << k << " of glyph "
                             << contours[k].glyph << ") lies " << missed
                             << " steps from the cut at " << missedAt.x << "," << missedAt.y;
    }
  }
}

}  // namespace
}  // namespace morvik
