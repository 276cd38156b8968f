// The joining stage's grid of chain ends against a plain scan of all ends: clustered ends
// with far-away ones (cells inside and outside the dense window, far off or near its edge),
// several conditions, ties in distance, and queries whose chain moves on while others are
// absorbed.
#include "sort/end_grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

namespace morvik {
namespace {

struct End {
  StepPoint p;
  std::int32_t chain, kind, condition;
};

// The scan: the nearest live end of a later chain within reach, then the earliest chain,
// then a start before an end.
EndGrid::Hit ScanTake(const std::vector<End>& ends, std::int64_t threshold, StepPoint p,
                      std::int32_t condition, std::int32_t self,
                      const std::vector<bool>& absorbed) {
  EndGrid::Hit best;
  std::int64_t bestD = 0;
  for (const End& e : ends) {
    if (e.condition != condition || e.chain <= self || absorbed[static_cast<std::size_t>(e.chain)])
      continue;
    const std::int64_t d = std::llabs(static_cast<std::int64_t>(p.x) - e.p.x) +
                           std::llabs(static_cast<std::int64_t>(p.y) - e.p.y) + 1;
    if (d > threshold) continue;
    if (best.chain < 0 || d < bestD ||
        (d == bestD && (e.chain < best.chain || (e.chain == best.chain && e.kind < best.kind)))) {
      bestD = d;
      best = EndGrid::Hit{e.chain, e.kind};
    }
  }
  return best;
}

TEST(EndGrid, TakesWhatAScanOfAllEndsTakes) {
  std::mt19937 random(3);
  // `halo`: how far the few far-away ends spread round the sheet; a near halo puts ends
  // beyond the crowded window within reach of each other and of the window's edge.
  struct Case {
    std::int64_t threshold;
    std::int32_t side, lattice, halo;
  };
  for (const Case c : {Case{2, 2000, 10, 2000000}, Case{6, 2000, 10, 2000000},
                       Case{51, 2000, 10, 2000000}, Case{400, 2000, 10, 2000000},
                       Case{6, 200, 1, 2000000}, Case{51, 300, 1, 2000000},
                       Case{51, 60, 1, 2000000}, Case{21, 40, 1, 2000000},
                       Case{51, 300, 1, 2000}, Case{400, 2000, 10, 8000}}) {
    SCOPED_TRACE(testing::Message() << c.threshold << " " << c.side << " " << c.lattice << " "
                                    << c.halo);
    const std::int64_t threshold = c.threshold;
    const std::int32_t chains = 3000;
    std::uniform_int_distribution<std::int32_t> sheet(0, c.side);
    std::uniform_int_distribution<std::int32_t> far(-c.halo, c.halo);
    std::uniform_int_distribution<int> pick(0, 99);
    std::vector<End> ends;
    for (std::int32_t chain = 0; chain < chains; ++chain) {
      const std::int32_t condition = pick(random) < 80 ? 1 : pick(random) < 50 ? 0 : 255;
      for (std::int32_t kind = 0; kind < 2; ++kind) {
        // On a lattice, so that ends coincide and distances tie.
        StepPoint p{sheet(random) / c.lattice * c.lattice, sheet(random) / c.lattice * c.lattice};
        if (pick(random) < 4) p = StepPoint{far(random), far(random)};
        ends.push_back(End{p, chain, kind, condition});
      }
    }
    EndGrid grid(threshold, nullptr);
    grid.Build([&ends](const auto& visit) {
      for (const End& e : ends) visit(e.p, e.chain, e.kind, e.condition);
    });
    std::vector<bool> absorbed(static_cast<std::size_t>(chains), false);
    for (std::int32_t self = 0; self < chains; ++self) {
      for (const End& e : {ends[static_cast<std::size_t>(2 * self)],
                           ends[static_cast<std::size_t>(2 * self + 1)]}) {
        const EndGrid::Hit want = ScanTake(ends, threshold, e.p, e.condition, self, absorbed);
        const EndGrid::Hit got = grid.Take(e.p, e.condition, self, absorbed);
        ASSERT_EQ(got.chain, want.chain) << "chain " << self;
        ASSERT_EQ(got.kind, want.kind) << "chain " << self;
        if (got.chain >= 0) absorbed[static_cast<std::size_t>(got.chain)] = true;
      }
    }
  }
}

}  // namespace
}  // namespace morvik
