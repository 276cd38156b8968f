// The travel search on real and made drawings: it shortens the ranked order's blade-up
// travel and keeps every rule of the ranking (each group's items and joins, the rows' order,
// inner contours first, no more travel against the feed), also when it is stopped half way.
#include "sort/travel_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../prefs/temp_folder.h"
#include "../support/every_kind.h"
#include "conditions/condition_file.h"
#include "conditions/condition_table.h"
#include "files/drawing_files.h"
#include "model/order_lengths.h"
#include "model/polyline.h"
#include "model/progress.h"
#include "sort/cut_sorter.h"
#include "sort/sort_driver.h"

namespace morvik {
namespace {

using test::TempFolder;

// Where the blade stands before and after each item, from the model's own outline.
struct Ends {
  Point start, end;
};
Ends EndsOf(const CutObjectList& objects, const CutItem& item) {
  CutEnds ends;
  EXPECT_TRUE(CutEndsOf(objects.At(static_cast<std::size_t>(item.objectIndex)), item, ends));
  return {ends.start, ends.end};
}

// Travel toward the side the ranking starts from along the axis the medium feeds on: back
// against the feed.
double BackTravel(const CutOrder& order, const CutObjectList& objects, int rotation) {
  double back = 0;
  bool first = true;
  Point head;
  for (const CutGroup& g : order.groups) {
    for (const CutItem& item : g.items) {
      const Ends e = EndsOf(objects, item);
      if (!first) {
        switch (rotation) {
          case 90: back += std::max(0.0, e.start.y - head.y); break;
          case 180: back += std::max(0.0, e.start.x - head.x); break;
          case 270: back += std::max(0.0, head.y - e.start.y); break;
          default: back += std::max(0.0, head.x - e.start.x); break;
        }
      }
      first = false;
      head = e.end;
    }
  }
  return back;
}

Bounds BoxOf(const CutObjectList& objects, const CutGroup& g) {
  Bounds box = objects.At(static_cast<std::size_t>(g.items[0].objectIndex)).bounds;
  for (const CutItem& item : g.items) {
    const Bounds& b = objects.At(static_cast<std::size_t>(item.objectIndex)).bounds;
    box = {std::min(box.minX, b.minX), std::min(box.minY, b.minY), std::max(box.maxX, b.maxX),
           std::max(box.maxY, b.maxY)};
  }
  return box;
}

bool StrictlyHolds(const Bounds& a, const Bounds& b) {
  return a.minX <= b.minX && a.minY <= b.minY && a.maxX >= b.maxX && a.maxY >= b.maxY && !(a == b);
}

// A join as a pair of objects: the item before and the item that continues it.
using Join = std::pair<std::int32_t, std::int32_t>;

// Checks that `optimised` keeps the rules `ranked` was made by. `rowOf` gives the row (layer
// or condition) of an object.
void ExpectSameRules(const CutOrder& ranked, const CutOrder& optimised,
                     const CutObjectList& objects, const SortRequest& request,
                     const std::vector<std::int32_t>& rowOf) {
  ASSERT_EQ(optimised.groups.size(), ranked.groups.size());
  std::map<std::int32_t, std::size_t> rankedGroupOf, optimisedGroupOf;
  for (std::size_t g = 0; g < ranked.groups.size(); ++g)
    for (const CutItem& item : ranked.groups[g].items) rankedGroupOf[item.objectIndex] = g;
  for (std::size_t g = 0; g < optimised.groups.size(); ++g)
    for (const CutItem& item : optimised.groups[g].items) {
      ASSERT_TRUE(optimisedGroupOf.emplace(item.objectIndex, g).second) << "object twice";
    }
  ASSERT_EQ(optimisedGroupOf.size(), rankedGroupOf.size());

  const double spacingMm = request.settings.spacing * 0.1 * 100.0 / request.scalePercent;
  for (const CutGroup& g : optimised.groups) {
    ASSERT_FALSE(g.items.empty());
    EXPECT_EQ(g.items.front().joined, 0);
    const CutGroup& was = ranked.groups[rankedGroupOf.at(g.items[0].objectIndex)];
    ASSERT_EQ(g.items.size(), was.items.size()) << "a group was split or merged";
    // Joins undirected, so that a group turned round keeps them.
    const auto joins = [](const CutGroup& group) {
      std::set<Join> out;
      for (std::size_t k = 1; k < group.items.size(); ++k) {
        if (group.items[k].joined == 0) continue;
        const std::int32_t a = group.items[k - 1].objectIndex, b = group.items[k].objectIndex;
        out.emplace(std::min(a, b), std::max(a, b));
      }
      return out;
    };
    const std::set<Join> now = joins(g), before = joins(was);
    const std::int32_t firstWas = was.items.front().objectIndex;
    const std::int32_t lastWas = was.items.back().objectIndex;
    const Join closing{std::min(firstWas, lastWas), std::max(firstWas, lastWas)};
    for (const Join& j : before) {
      // Only where a closed contour is now entered may a join go.
      const bool entry = j.first == g.items[0].objectIndex || j.second == g.items[0].objectIndex;
      EXPECT_TRUE(now.count(j) || entry) << "join " << j.first << "-" << j.second << " lost";
    }
    for (const Join& j : now) {
      if (before.count(j)) continue;
      EXPECT_EQ(j, closing) << "new join " << j.first << "-" << j.second;
      const Ends a = EndsOf(objects, was.items.back()), b = EndsOf(objects, was.items.front());
      EXPECT_LE(std::fabs(a.end.x - b.start.x) + std::fabs(a.end.y - b.start.y), spacingMm + 1e-9);
    }
    // Each item cut the way its group's direction says, and the group cut as one path.
    bool turned = false;
    for (const CutItem& item : g.items) {
      const CutItem* old = was.Has(item.objectIndex);
      ASSERT_NE(old, nullptr);
      if (old->reversed != item.reversed) turned = true;
    }
    for (const CutItem& item : g.items) {
      EXPECT_EQ(item.reversed != was.Has(item.objectIndex)->reversed, turned)
          << "object " << item.objectIndex << " turned alone";
    }
  }

  // Rows in their order: the row sequence, each row's groups taken as one, is unchanged.
  const auto rows = [&](const CutOrder& order) {
    std::vector<std::int32_t> out;
    for (const CutGroup& g : order.groups) {
      const std::int32_t row = rowOf[static_cast<std::size_t>(g.items[0].objectIndex)];
      if (out.empty() || out.back() != row) out.push_back(row);
    }
    return out;
  };
  EXPECT_EQ(rows(optimised), rows(ranked));

  // Inner contours first: every contour the ranking cut before one holding it stays before.
  const SortPriority priority = SortDriver::PriorityCode(request.settings.groupPriority);
  if (priority != SortPriority::Standard) {
    std::vector<Bounds> boxes;
    for (const CutGroup& g : ranked.groups) boxes.push_back(BoxOf(objects, g));
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        if (!StrictlyHolds(boxes[j], boxes[i])) continue;
        const std::size_t inner = optimisedGroupOf.at(ranked.groups[i].items[0].objectIndex);
        const std::size_t outer = optimisedGroupOf.at(ranked.groups[j].items[0].objectIndex);
        EXPECT_LT(inner, outer) << "ranked groups " << i << " inside " << j;
      }
    }
  }
  if (priority == SortPriority::Feed) {
    EXPECT_LE(BackTravel(optimised, objects, request.rotation),
              BackTravel(ranked, objects, request.rotation) + 1e-6);
  }
  EXPECT_LE(MeasureOrder(optimised, objects).travel, MeasureOrder(ranked, objects).travel + 1e-6);
}

// The search's own reading of where each cut starts and ends is the outline's, for every
// kind, each way round, closed polylines included.
TEST(TravelEnds, AreTheEndsOfTheOutlineAsCut) {
  std::vector<std::unique_ptr<CutObject>> objects = test::EveryKind();
  auto closed = std::make_unique<Polyline>();
  closed->polylineFlags = 1;
  closed->vertices = {{0, 0, 0}, {4, 0, 0.5}, {4, 3, 0}};
  objects.push_back(std::move(closed));
  for (const auto& object : objects) {
    for (std::int32_t reversed : {0, 1}) {
      CutEnds expected;
      ASSERT_TRUE(CutEndsOf(*object, CutItem{0, reversed, 0, 0}, expected));
      Point start, end;
      ASSERT_TRUE(TravelEnds(*object, reversed != 0, start, end));
      EXPECT_NEAR(start.x, expected.start.x, 1e-9) << "kind " << object->Kind();
      EXPECT_NEAR(start.y, expected.start.y, 1e-9) << "kind " << object->Kind();
      EXPECT_NEAR(end.x, expected.end.x, 1e-9) << "kind " << object->Kind();
      EXPECT_NEAR(end.y, expected.end.y, 1e-9) << "kind " << object->Kind();
    }
  }
}

class TravelSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        ConditionFile(ConditionFolders{folder_.Path(), {}}, "One").Save(CutCondition{1, 10, 10, 1}));
    ASSERT_TRUE(
        ConditionFile(ConditionFolders{folder_.Path(), {}}, "Two").Save(CutCondition{2, 10, 10, 1}));
  }

  // Loads a drawing, its layers cut by layer: odd layers under condition 2, even ones 1, the
  // rows last layer first.
  bool Load(const std::string& path) {
    objects_ = CutObjectList{};
    LayerList layers;
    DocumentSettings settings;
    LoadControl control;
    if (LoadDrawing(path, layers, objects_, settings, control, nullptr).result != FileResult::Ok)
      return false;
    Specify(static_cast<std::int32_t>(layers.Count()));
    return true;
  }
  void Specify(std::int32_t layerCount) {
    specification_ = CutSpecification{};
    specification_.cutMethod = kCutMethodLayer;
    for (std::int32_t l = std::max(layerCount, 1) - 1; l >= 0; --l) {
      CutSpecRow row;
      row.key = l;
      row.name = "layer " + std::to_string(l);
      row.mediaSlots = {l % 2 == 0 ? "One" : "Two"};
      specification_.layerRows.push_back(row);
    }
  }
  // The order of the request, with the search bounded by `evaluations` (0: none) and stopped
  // when `stop` says so.
  CutOrder Sort(SortRequest request, bool optimise, std::int64_t evaluations = 0,
                std::function<bool()> stop = {}) {
    request.settings.optimiseTravel = optimise ? 1 : 0;
    NullProgress progress;
    ConditionTable table(folder_.Path());
    CutSorter engine;
    SortDriver driver(engine, progress);
    driver.SetTravelEvaluationLimit(evaluations);
    driver.SetStop(std::move(stop));
    CutOrder order = driver.Rebuild(objects_, specification_, table, request, CutGroup{});
    result_ = driver.TravelResult();
    return order;
  }
  // The row of each object in the given mode: its layer for Layer, its condition for None.
  std::vector<std::int32_t> Rows(std::int32_t mode) const {
    std::vector<std::int32_t> rows(objects_.Count());
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const std::int32_t layer = objects_.At(i).layerIndex;
      rows[i] = mode == kSortModeLayer ? layer : mode == kSortModeAll ? 0 : layer % 2 + 1;
    }
    return rows;
  }
  template <typename T>
  T& Add(std::int32_t layer = 0) {
    auto object = std::make_unique<T>();
    object->layerIndex = layer;
    T& ref = *object;
    objects_.Append(std::move(object));
    return ref;
  }
  void AddSquare(double x, double y, double side, std::int32_t layer = 0) {
    Polyline& p = Add<Polyline>(layer);
    p.polylineFlags = 1;
    p.vertices = {{x, y, 0}, {x + side, y, 0}, {x + side, y + side, 0}, {x, y + side, 0}};
    p.RecalcBounds();
  }

  TempFolder folder_;
  CutSpecification specification_;
  CutObjectList objects_;
  std::optional<TravelSearchResult> result_;
};

std::vector<std::string> Drawings() {
  std::vector<std::string> drawings = {std::string(MORVIK_SAMPLES) + "/shop-sign.dxf",
                                       std::string(MORVIK_LETTERING) + "/polylines.dxf",
                                       std::string(MORVIK_LETTERING) + "/exploded_sans.dxf",
                                       std::string(MORVIK_LETTERING) + "/exploded_serif.dxf"};
  const std::filesystem::path corpus = MORVIK_DXF_CORPUS;
  for (const char* name :
       {"library/kinetics/kin39.dxf", "library/plan/architect/Bathroom-toilet-E.dxf",
        "library/elektro/relay/tn_3ph.dxf", "patterns/millstone.dxf"}) {
    if (std::filesystem::exists(corpus / name)) drawings.push_back((corpus / name).string());
  }
  return drawings;
}

TEST_F(TravelSearchTest, KeepsEveryRuleOfTheRankingOnRealDrawings) {
  struct Setting {
    std::int32_t mode, priority, rotation, spacing, chainLine;
  } const settings[] = {
      {0, 100, 0, 5, 5},  {0, 0, 0, 5, 5},   {0, 0, 90, 5, 5},  {0, 0, 270, 5, 5},
      {1, 100, 180, 5, 5}, {1, 0, 180, 0, 10}, {0, 50, 0, 5, 5},  {3, 100, 0, 10, 20},
  };
  double rankedTravel = 0, optimisedTravel = 0;
  for (const std::string& drawing : Drawings()) {
    ASSERT_TRUE(Load(drawing)) << drawing;
    for (const Setting& s : settings) {
      SCOPED_TRACE(std::filesystem::path(drawing).filename().string() + ", mode " +
                   std::to_string(s.mode) + ", priority " + std::to_string(s.priority) +
                   ", rotation " + std::to_string(s.rotation));
      SortRequest request;
      request.settings = SortSettings{s.mode, s.spacing, s.chainLine, s.priority};
      request.rotation = s.rotation;
      const CutOrder ranked = Sort(request, false);
      EXPECT_FALSE(result_.has_value());
      const CutOrder optimised = Sort(request, true, 2'000'000);
      ASSERT_TRUE(result_.has_value());
      ExpectSameRules(ranked, optimised, objects_, request, Rows(s.mode));
      EXPECT_LE(result_->travelAfter, result_->travelBefore);
      rankedTravel += MeasureOrder(ranked, objects_).travel;
      optimisedTravel += MeasureOrder(optimised, objects_).travel;
    }
  }
  EXPECT_LT(optimisedTravel, 0.9 * rankedTravel);
}

TEST_F(TravelSearchTest, ABoundedSearchIsTheSameOnEveryRunAndAStopKeepsAValidOrder) {
  ASSERT_TRUE(Load(std::string(MORVIK_LETTERING) + "/exploded_serif.dxf"));
  SortRequest request;
  request.settings.groupPriority = 100;
  const CutOrder ranked = Sort(request, false);
  const CutOrder full = Sort(request, true);
  ASSERT_TRUE(result_.has_value());
  EXPECT_FALSE(result_->ended);
  const std::int64_t evaluations = result_->evaluations;
  ASSERT_GT(result_->moves, 10);
  // Half the moves weighed, twice: the same order; and a stop asked half way keeps the
  // rules, with travel between the ranking's and the full search's.
  const CutOrder half = Sort(request, true, evaluations / 2);
  ASSERT_TRUE(result_.has_value());
  EXPECT_TRUE(result_->ended);
  EXPECT_EQ(Sort(request, true, evaluations / 2), half);
  int asked = 0;
  // The stop is asked every few hundred moves weighed.
  const CutOrder stopped =
      Sort(request, true, 0, [&] { return ++asked * 256 > evaluations / 2; });
  EXPECT_TRUE(result_->ended);
  for (const CutOrder* order : {&half, &stopped}) {
    ExpectSameRules(ranked, *order, objects_, request, Rows(0));
    EXPECT_LT(MeasureOrder(*order, objects_).travel, MeasureOrder(ranked, objects_).travel);
    EXPECT_GE(MeasureOrder(*order, objects_).travel, MeasureOrder(full, objects_).travel - 1e-6);
  }
}

TEST_F(TravelSearchTest, DegenerateDrawings) {
  struct Case {
    const char* name;
    std::function<void()> make;
  } const cases[] = {
      {"one group", [this] { AddSquare(10, 10, 5); }},
      {"all groups at one point", [this] { for (int i = 0; i < 400; ++i) AddSquare(3, 3, 2, i % 2); }},
      {"rings round one centre", [this] {
         for (int i = 1; i <= 200; ++i) AddSquare(100 - i * 0.5, 100 - i * 0.5, i * 1.0);
       }},
      {"a frame round a grid", [this] {
         AddSquare(0, 0, 210);
         for (int i = 0; i < 900; ++i) AddSquare(5 + (i * 37 % 30) * 6.7, 5 + (i / 30) * 6.7, 3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    objects_ = CutObjectList{};
    c.make();
    Specify(2);
    for (std::int32_t priority : {0, 50, 100}) {
      SortRequest request;
      request.settings.groupPriority = priority;
      const CutOrder ranked = Sort(request, false);
      const CutOrder optimised = Sort(request, true, 50'000'000);
      ASSERT_TRUE(result_.has_value());
      EXPECT_FALSE(result_->ended);
      ExpectSameRules(ranked, optimised, objects_, request, Rows(0));
    }
  }
}

}  // namespace
}  // namespace morvik
