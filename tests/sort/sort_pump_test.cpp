// The sort keeps the window alive: every stretch of a run ticks its pump in step with its
// work, the pump changes nothing of the order, and the document's sorter processes events
// only when its caller allows it.
#include "sort/sort_pump.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../prefs/temp_folder.h"
#include "conditions/condition_file.h"
#include "document/driver_document_sorter.h"
#include "model/circle.h"
#include "model/line.h"
#include "model/load_control.h"
#include "model/polyline.h"
#include "sort/cut_sorter.h"
#include "sort/sort_driver.h"

namespace morvik {
namespace {

using test::TempFolder;

constexpr std::array<SortPhase, kSortPhaseCount> kAllPhases{
    SortPhase::Prepare, SortPhase::Feed, SortPhase::Join, SortPhase::Extents,
    SortPhase::Nesting, SortPhase::Rank, SortPhase::Emit};

const char* Name(SortPhase phase) {
  switch (phase) {
    case SortPhase::Prepare: return "prepare";
    case SortPhase::Feed: return "feed";
    case SortPhase::Join: return "join";
    case SortPhase::Extents: return "extents";
    case SortPhase::Nesting: return "nesting";
    case SortPhase::Rank: return "rank";
    case SortPhase::Emit: return "emit";
  }
  return "?";
}

class SortPumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, "One")
                    .Save(CutCondition{1, 10, 10, 1}));
    specification_.cutMethod = kCutMethodLayer;
    CutSpecRow row;
    row.key = 0;
    row.name = "layer 0";
    row.checked = 1;
    row.mediaSlots = {"One"};
    specification_.layerRows = {row};
    MakeDrawing(3000);
  }

  // Polygons broken into pieces with exact and near joints, a third holding a smaller one,
  // and some circles: joining, nesting and ranking all have work.
  void MakeDrawing(std::size_t count) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(0.0, 2000.0);
    std::uniform_int_distribution<int> sides(3, 9);
    std::uniform_int_distribution<int> pick(0, 9);
    while (objects_.Count() < count) {
      const double cx = at(random);
      const double cy = at(random);
      if (pick(random) == 0) {
        auto circle = std::make_unique<Circle>();
        circle->centre = Point{cx, cy};
        circle->radius = 4.0;
        objects_.Append(std::move(circle));
        continue;
      }
      for (int level = 0; level < (pick(random) < 3 ? 2 : 1); ++level) {
        const double radius = level == 0 ? 15.0 : 6.0;
        const int n = sides(random);
        for (int k = 0; k < n; ++k) {
          const double t0 = 2 * 3.141592653589793 * k / n;
          const double t1 = 2 * 3.141592653589793 * (k + 1) / n;
          auto line = std::make_unique<Line>();
          line->start = Point{cx + radius * std::cos(t0), cy + radius * std::sin(t0)};
          line->end = Point{cx + radius * std::cos(t1), cy + radius * std::sin(t1)};
          if (pick(random) < 3) line->end.x += 0.2;  // within the 0.5 mm spacing
          if (pick(random) < 1) line->end.y += 2.0;  // within the 5 mm chain line only
          if (pick(random) < 2) std::swap(line->start, line->end);
          objects_.Append(std::move(line));
        }
      }
    }
    objects_.extMin = Point{0, 0};
  }

  CutOrder Sort(std::int32_t groupPriority, SortPump* pump) {
    NullProgress progress;
    ConditionTable table(folder_.Path());
    SortRequest request;
    request.settings.groupPriority = groupPriority;
    SortDriver::ApplyCutSpecification(objects_, specification_, pump);
    CutSorter engine;
    return SortDriver(engine, progress, pump)
        .Rebuild(objects_, specification_, table, request, CutGroup{});
  }

  TempFolder folder_;
  CutSpecification specification_;
  CutObjectList objects_;
};

bool SameOrder(const CutOrder& a, const CutOrder& b) {
  if (a.groups.size() != b.groups.size()) return false;
  for (std::size_t g = 0; g < a.groups.size(); ++g) {
    const auto& x = a.groups[g].items;
    const auto& y = b.groups[g].items;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (x[i].objectIndex != y[i].objectIndex || x[i].reversed != y[i].reversed ||
          x[i].joined != y[i].joined) {
        return false;
      }
    }
  }
  return true;
}

// A pump that fires on every tick, counting by stretch. A stretch that loops over its chains
// or objects without ticking shows up as a count far below the number of chains.
TEST_F(SortPumpTest, EveryStretchPumpsInStepWithItsWork) {
  struct Case {
    const char* name;
    std::int32_t groupPriority;
    std::vector<SortPhase> phases;  // the stretches this priority runs
  };
  const std::vector<Case> cases{
      {"distance", 100, {kAllPhases.begin(), kAllPhases.end()}},
      {"feed direction", 0, {kAllPhases.begin(), kAllPhases.end()}},
      {"standard",
       50,
       {SortPhase::Prepare, SortPhase::Feed, SortPhase::Join, SortPhase::Rank, SortPhase::Emit}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CutOrder plain = Sort(c.groupPriority, nullptr);
    std::array<long long, kSortPhaseCount> calls{};
    SortPump* self = nullptr;
    SortPump pump([&] { ++calls[static_cast<std::size_t>(self->Phase())]; },
                  std::chrono::microseconds(0), 1);
    self = &pump;
    const CutOrder pumped = Sort(c.groupPriority, &pump);
    EXPECT_TRUE(SameOrder(plain, pumped));
    const auto chains = static_cast<long long>(pumped.groups.size());
    ASSERT_GT(chains, 300);
    ASSERT_LT(chains, static_cast<long long>(objects_.Count()) / 2);  // pieces were joined
    for (SortPhase phase : c.phases) {
      EXPECT_GE(calls[static_cast<std::size_t>(phase)], chains) << Name(phase);
    }
    if (c.groupPriority == 50) {
      // Neither the chain boxes nor the nesting serve the order by condition.
      EXPECT_EQ(calls[static_cast<std::size_t>(SortPhase::Extents)], 0);
      EXPECT_EQ(calls[static_cast<std::size_t>(SortPhase::Nesting)], 0);
    }
  }
}

// The clock decides between ticks: with a long interval nothing fires in a short run, and the
// clock is read only on every `every`-th tick.
TEST(SortPump, FiresOnlyOnItsTicksAndInterval) {
  int fired = 0;
  SortPump everyFourth([&] { ++fired; }, std::chrono::microseconds(0), 4);
  for (int i = 0; i < 10; ++i) everyFourth.Tick();
  EXPECT_EQ(fired, 2);
  fired = 0;
  SortPump hourly([&] { ++fired; }, std::chrono::hours(1), 1);
  for (int i = 0; i < 1000; ++i) hourly.Tick();
  EXPECT_EQ(fired, 0);
  SortPump none;
  for (int i = 0; i < 1000; ++i) none.Tick();  // no hook: nothing to call
  TickPump(nullptr);
}

class CountingPump final : public EventPump {
 public:
  void Pump() override { ++calls; }
  long long calls = 0;
};

// The document's sorter pumps only when its caller allows it (during a load, whose input
// lock keeps the document alive); without that it runs to its end as before.
TEST_F(SortPumpTest, DocumentSorterPumpsOnlyWhenAllowed) {
  CountingPump counting;
  NullProgress progress;
  LoadControl control(progress, &counting);
  DocumentSettings settings;
  settings.cutSpecification = specification_;
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "allowed" : "not allowed");
    counting.calls = 0;
    int asked = 0;
    DriverDocumentSorter sorter([] { return 100; },
                                [&] {
                                  ++asked;
                                  return allowed;
                                });
    sorter.Rebuild(objects_, settings, control);
    EXPECT_EQ(asked, 1);
    if (allowed) {
      EXPECT_GE(counting.calls, 1);
    } else {
      EXPECT_EQ(counting.calls, 0);
    }
  }
  counting.calls = 0;
  DriverDocumentSorter unset([] { return 100; });
  unset.Rebuild(objects_, settings, control);
  EXPECT_EQ(counting.calls, 0);
}

}  // namespace
}  // namespace morvik
