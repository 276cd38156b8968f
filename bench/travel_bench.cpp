// travel_bench: the blade-up travel of the distance priority's ranking, of the same order
// shortened by the travel search within its time limit, and, where it is small enough, of a
// straightforward local search of our own here (no neighbourhoods, no limits) as the
// baseline the search is measured against. Drawings: lettering-like ones made here (small
// closed contours of lines with holes, on lines of text), the lettering made from Debian's
// DejaVu fonts (tests/data/lettering), the reading benchmarks' generated DXF drawing, and
// 1,000,000 equal squares at one place (under the standard priority).
//
//   travel_bench [--sizes N,N,...] [--seconds S] [--reference-up-to N] [--no-identical]
//                [--no-check]
//
// Sizes are pieces (objects); default 10000,100000,1000000; the reference runs up to 10,000.
// Printed per drawing: pieces, groups, the three travels (mm), the search's gain over the
// ranking and its distance from the reference, and the seconds of the sort with and
// without the search. Exit 3 when the search is more than 3 % longer than the reference, or
// saves less than 8 % on lettering-like drawings, at a size the reference ran (not with
// --no-check: the figures depend on how much the time limit let the search do).
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>  // getpid

#include "conditions/condition_file.h"
#include "conditions/condition_table.h"
#include "dxf_generator.h"
#include "files/drawing_files.h"
#include "model/line.h"
#include "model/load_control.h"
#include "model/order_lengths.h"
#include "model/polyline.h"
#include "model/progress.h"
#include "sort/cut_sorter.h"
#include "sort/sort_driver.h"

namespace {

namespace fs = std::filesystem;
using morvik::Bounds;
using morvik::CutGroup;
using morvik::CutItem;
using morvik::CutObjectList;
using morvik::CutOrder;
using morvik::Point;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
double Distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

struct Drawing {
  std::string name;
  // Set for the drawings made by MakeLettering, not for those loaded from files. It makes report()
  // apply the 8 % minimum gain as well as the comparison with the reference.
  bool lettering = false;
  CutObjectList objects;
  // Bench::Sort writes one specification row for each layer from 0 to layers - 1. Objects made
  // here need just the one; LoadFile sets the count for a file.
  std::int32_t layers = 1;
};

// Letters about 5 mm high, 40 to a line: an outline of 8 to 14 lines round each, and in two
// of five a hole, in one of ten two; every line in its own direction, a letter's lines
// shuffled, as lettering exported from a font as lines comes.
void MakeLettering(Drawing& d, std::int64_t pieces, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // Appends a closed contour round c: corners at equal angles from a random first one, each radius
  // varied by up to 20 %, and the height stretched by 1.3. An outline of 2.4 reaches at most 2.88
  // mm sideways and 3.75 mm up or down, so letters in cells of 6 by 9 mm do not touch.
  const auto ring = [&](Point c, double radius, int sides, std::vector<std::pair<Point, Point>>& out) {
    std::vector<Point> p;
    const double turn = unit(rng) * 6.283185307179586;
    for (int k = 0; k < sides; ++k) {
      const double a = turn + 6.283185307179586 * k / sides;
      const double r = radius * (0.8 + 0.4 * unit(rng));
      p.push_back(Point{c.x + r * std::cos(a), c.y + r * 1.3 * std::sin(a)});
    }
    // The modulo joins the last corner to the first, which closes the contour.
    for (int k = 0; k < sides; ++k) out.emplace_back(p[k], p[(k + 1) % sides]);
  };
  std::int64_t made = 0;
  // The count is tested between letters, so the last letter is always finished. The drawing may
  // hold up to 25 pieces more than asked for, as a letter has at most 14 + 6 + 6 = 26.
  for (std::int64_t letter = 0; made < pieces; ++letter) {
    const Point c{5.0 + 6.0 * static_cast<double>(letter % 40),
                  5.0 + 9.0 * static_cast<double>(letter / 40)};
    std::vector<std::pair<Point, Point>> lines;
    // The factor 7 is cut down to 0 to 6, which gives 8 to 14 sides.
    ring(c, 2.4, 8 + static_cast<int>(unit(rng) * 7), lines);
    const double holes = unit(rng);
    if (holes < 0.3) {
      ring(c, 0.8, 6, lines);
    } else if (holes < 0.4) {
      // The two holes lie 1.3 mm above and below the centre and each reaches at most 0.94 mm
      // towards the other, so they stay apart.
      ring(Point{c.x, c.y - 1.3}, 0.6, 6, lines);
      ring(Point{c.x, c.y + 1.3}, 0.6, 6, lines);
    }
    // Only the lines within a letter are shuffled; the letters themselves stay in reading order.
    std::shuffle(lines.begin(), lines.end(), rng);
    for (auto& [a, b] : lines) {
      auto line = std::make_unique<morvik::Line>();
      line->start = a;
      line->end = b;
      if (unit(rng) < 0.5) std::swap(line->start, line->end);
      // The bounds have to follow the final ends: SetExtents and the reference search both work
      // from them.
      line->RecalcBounds();
      d.objects.Append(std::move(line));
      ++made;
    }
  }
  d.lettering = true;
}

bool LoadFile(Drawing& d, const std::string& path) {
  morvik::LayerList layers;
  morvik::DocumentSettings settings;
  morvik::LoadControl control;
  if (morvik::LoadDrawing(path, layers, d.objects, settings, control, nullptr).result !=
      morvik::FileResult::Ok)
    return false;
  // Only the number of layers is kept; the layer list and the settings end with this call.
  d.layers = static_cast<std::int32_t>(layers.Count());
  return true;
}

// Sets the drawing's extents to the box round all its objects. report() derives the reference's
// starting point from them, so this has to run before it. An empty list keeps the extents it had.
void SetExtents(CutObjectList& objects) {
  if (objects.Count() == 0) return;
  Bounds all = objects.At(0).bounds;
  for (std::size_t i = 0; i < objects.Count(); ++i) {
    const Bounds& b = objects.At(i).bounds;
    all = {std::min(all.minX, b.minX), std::min(all.minY, b.minY), std::max(all.maxX, b.maxX),
           std::max(all.maxY, b.maxY)};
  }
  objects.extMin = Point{all.minX, all.minY};
  objects.extMax = Point{all.maxX, all.maxY};
}

// The baseline: first-improvement local search with the moves of the travel search, over
// neighbour lists found by looking at every pair, with no reach or time limit, run until no
// move shortens the travel. The rules are the same: groups whose boxes hold one another in
// the ranking's order, and no new move the output would cut on.
class ReferenceSearch {
 public:
  // Takes the groups over in the ranked order with their ends and boxes, then prepares what the
  // moves need: which groups must stay in order, and which lie near one another. Both look at
  // every pair, so the time grows with the square of the number of groups.
  ReferenceSearch(const CutOrder& ranked, const CutObjectList& objects, double spacingMm,
                  double stepsPerMm)
      : spacing_(spacingMm) {
    // Two output steps of tolerance when boxes are compared: 0.2 mm at 10 steps per mm.
    const double eps = 2.0 / stepsPerMm;
    for (const CutGroup& g : ranked.groups) {
      Group r;
      for (const CutItem& item : g.items) {
        morvik::CutEnds ends;
        morvik::CutEndsOf(objects.At(static_cast<std::size_t>(item.objectIndex)), item, ends);
        r.starts.push_back(ends.start);
        r.ends.push_back(ends.end);
        r.items.push_back(item);
        const Bounds& b = objects.At(static_cast<std::size_t>(item.objectIndex)).bounds;
        r.box = r.items.size() == 1 ? b
                                    : Bounds{std::min(r.box.minX, b.minX), std::min(r.box.minY, b.minY),
                                             std::max(r.box.maxX, b.maxX), std::max(r.box.maxY, b.maxY)};
      }
      // A group counts as a ring when its end lies within 50 steps of its start, the x and y
      // differences added. At 10 steps per mm, a gap of 3 mm by 2 mm is just still a ring.
      r.ring = (std::fabs(r.starts.front().x - r.ends.back().x) +
                std::fabs(r.starts.front().y - r.ends.back().y)) * stepsPerMm <= 50;
      const double gap = Distance(r.ends.back(), r.starts.front());
      // Starting such a ring elsewhere would put its closing gap between two of its items, as a
      // move short enough to be cut on. With 0.5 mm spacing a gap of 0.3 mm fixes the start, while
      // one of 0 or 2 mm leaves it free.
      if (r.ring && gap > 1e-6 && gap <= spacing_ + 1e-9) r.fixed = true;
      groups_.push_back(std::move(r));
    }
    const std::size_t n = groups_.size();
    order_.resize(n);
    state_.assign(n, 0);
    for (std::size_t i = 0; i < n; ++i) order_[i] = i;
    mustPrecede_.assign(n, {});
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = i + 1; j < n; ++j) {
        const Bounds &a = groups_[i].box, &b = groups_[j].box;
        const auto holds = [eps](const Bounds& x, const Bounds& y) {
          return x.minX <= y.minX + eps && x.minY <= y.minY + eps && x.maxX >= y.maxX - eps &&
                 x.maxY >= y.maxY - eps;
        };
        // Either box holding the other ties the pair, equal boxes included, and the group ranked
        // first stays first. The pair is noted on both sides so that Valid can check it from
        // whichever group moves.
        if (holds(a, b) || holds(b, a)) {
          mustPrecede_[j].push_back(i);  // i stays before j
          mustFollow_.resize(n);
          mustFollow_[i].push_back(j);
        }
      }
    }
    // When no boxes hold one another the resize inside the loop never ran, yet Valid looks up an
    // entry for each moved group.
    mustFollow_.resize(n);
    // The 40 nearest groups of each, by their nearest ends.
    neighbours_.assign(n, {});
    std::vector<std::pair<double, std::size_t>> all;
    for (std::size_t i = 0; i < n; ++i) {
      all.clear();
      for (std::size_t j = 0; j < n; ++j) {
        if (j == i) continue;
        double d = 1e300;
        // Measured with the groups as ranked. The lists are not rebuilt when a group is later
        // reversed or a ring starts elsewhere.
        for (Point p : {Entry(i, 0), Exit(i, 0)})
          for (Point q : {Entry(j, 0), Exit(j, 0)}) d = std::min(d, Distance(p, q));
        all.emplace_back(d, j);
      }
      const std::size_t k = std::min<std::size_t>(40, all.size());
      // Pairs compare by distance and then by index, so equal distances give the same list each
      // time. With 40 or fewer other groups, all of them are neighbours.
      std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(k), all.end());
      for (std::size_t m = 0; m < k; ++m) neighbours_[i].push_back(all[m].second);
    }
  }

  // Walks the positions again and again until a whole pass changes nothing. At each position the
  // moves are tried from the simplest on, and the first that helps is made at once, after which
  // the same position is tried again with whatever group now stands there. It ends because each
  // move shortens the travel and there are finitely many arrangements.
  void Run(Point start) {
    start_ = start;
    pos_.resize(order_.size());
    for (std::size_t p = 0; p < order_.size(); ++p) pos_[order_[p]] = p;
    bool improved = true;
    while (improved) {
      improved = false;
      for (std::size_t p = 0; p < order_.size(); ++p) {
        while (Entries(p) || Relocate(p, 1) || Relocate(p, 2) || Relocate(p, 3) || Reverse(p))
          improved = true;
      }
    }
  }

  // Writes the order found back as a CutOrder, so that it can be measured in the same way as the
  // sorter's own.
  CutOrder Result() const {
    CutOrder out;
    for (std::size_t g : order_) {
      const Group& r = groups_[g];
      CutGroup group;
      const std::size_t k = r.items.size();
      for (std::size_t m = 0; m < k; ++m) {
        CutItem item;
        if (r.ring) {
          // A ring starts at the item its state names and wraps round: with 4 items and state 2
          // the items come as 2, 3, 0, 1, their directions unchanged.
          item = r.items[(state_[g] + m) % k];
        } else if (state_[g] == 0) {
          item = r.items[m];
        } else {
          // An open group cut backwards needs both: the items from last to first, and each item
          // turned round.
          item = r.items[k - 1 - m];
          item.reversed ^= 1;
        }
        group.items.push_back(item);
      }
      out.groups.push_back(std::move(group));
    }
    return out;
  }

 private:
  // The three lists run in parallel, one entry per item in the ranked order, and are not changed
  // by the search. What changes is kept in order_, state_ and pos_.
  struct Group {
    std::vector<Point> starts, ends;
    std::vector<CutItem> items;
    Bounds box;
    bool ring = false, fixed = false;
  };
  // Where the blade comes down when group g is in state s. For a ring s is the item cut first; for
  // an open group 0 is forwards and 1 is backwards.
  Point Entry(std::size_t g, std::size_t s) const {
    const Group& r = groups_[g];
    if (r.ring) return r.starts[s];
    return s == 0 ? r.starts.front() : r.ends.back();
  }
  Point Exit(std::size_t g, std::size_t s) const {
    const Group& r = groups_[g];
    // A ring ends with the item before its first. The size is added before the 1 is taken off
    // because the index is unsigned: state 0 of 4 items gives 3.
    if (r.ring) return r.ends[(s + r.items.size() - 1) % r.items.size()];
    return s == 0 ? r.ends.back() : r.starts.front();
  }
  std::size_t States(std::size_t g) const {
    return groups_[g].fixed ? 1 : groups_[g].ring ? groups_[g].items.size() : 2;
  }
  // The travel between the items of a group. For a ring it depends on the state, as the gap before
  // the first item is the one left out: with 4 items and state 2 that is the gap from item 1 to
  // item 2. An open group has the same sum in both directions.
  double Inside(std::size_t g, std::size_t s) const {
    const Group& r = groups_[g];
    double t = 0;
    const std::size_t k = r.items.size();
    for (std::size_t m = 1; m < k; ++m) {
      const std::size_t a = r.ring ? (s + m - 1) % k : m - 1, b = r.ring ? (s + m) % k : m;
      t += Distance(r.ends[a], r.starts[b]);
    }
    return t;
  }
  // The change a move would bring: moves that arise are added with sign 1, those that vanish with
  // -1. Stray counts moves longer than nothing but within the spacing, the ones the output would
  // cut on.
  struct Cost {
    double travel = 0;
    int stray = 0;
    double spacing = 0;
    void Add(double d, int sign) {
      travel += sign * d;
      if (d > 1e-6 && d <= spacing + 1e-9) stray += sign;
    }
  };
  // Where the blade is before position p: the starting point for p = 0, otherwise the exit of the
  // group before. p may equal the number of groups, which gives the exit of the last one.
  Point ExitAt(std::size_t p) const {
    return p == 0 ? start_ : Exit(order_[p - 1], state_[order_[p - 1]]);
  }
  Point EntryOf(std::size_t g) const { return Entry(g, state_[g]); }
  Point ExitOf(std::size_t g) const { return Exit(g, state_[g]); }
  // The margin of 1e-9 keeps rounding errors from passing as gains, which could let the search go
  // round for ever. A move may remove stray moves but not add to their number.
  bool Better(const Cost& c) const { return c.travel < -1e-9 && c.stray <= 0; }
  // Whether every pair that must keep its order does, the groups moved at their new places.
  bool Valid(const std::vector<std::pair<std::size_t, std::size_t>>& moved) {
    // New positions are stored plus 1, so that 0 can mean "not moved" and position 0 can still be
    // told apart. The entries are cleared again before returning, which the next call relies on.
    for (auto [g, p] : moved) scratch_[g] = p + 1;
    const auto at = [&](std::size_t g) { return scratch_[g] != 0 ? scratch_[g] - 1 : pos_[g]; };
    bool ok = true;
    for (auto [g, p] : moved) {
      for (std::size_t before : mustPrecede_[g]) ok = ok && at(before) < p;
      for (std::size_t after : mustFollow_[g]) ok = ok && at(after) > p;
    }
    for (auto [g, p] : moved) scratch_[g] = 0;
    return ok;
  }
  // Tries the other states of the group at p where it stands: another first item for a ring, the
  // other direction for an open group. No position changes, so the order rules need no check.
  bool Entries(std::size_t p) {
    const std::size_t g = order_[p];
    const Point from = ExitAt(p);
    const bool hasNext = p + 1 < order_.size();
    for (std::size_t s = 0; s < States(g); ++s) {
      if (s == state_[g]) continue;
      Cost c{0, 0, spacing_};
      c.Add(Distance(from, Entry(g, s)), 1);
      c.Add(Distance(from, EntryOf(g)), -1);
      c.travel += Inside(g, s) - Inside(g, state_[g]);
      if (hasNext) {
        c.Add(Distance(Exit(g, s), EntryOf(order_[p + 1])), 1);
        c.Add(Distance(ExitOf(g), EntryOf(order_[p + 1])), -1);
      }
      if (Better(c)) {
        state_[g] = s;
        return true;
      }
    }
    return false;
  }
  // Moves the 1 to 3 groups from p on to just before or just after a neighbour of the first of
  // them. Only a single group may change its state on the way; longer stretches are moved as they
  // are.
  bool Relocate(std::size_t p, std::size_t length) {
    const std::size_t n = order_.size();
    if (p + length > n) return false;
    const std::size_t head = order_[p], tail = order_[p + length - 1];
    if (scratch_.size() != groups_.size()) scratch_.assign(groups_.size(), 0);
    for (std::size_t m : neighbours_[head]) {
      const std::size_t q = pos_[m];
      for (std::size_t at : {q, q + 1}) {
        // These targets are the stretch's own place. Leaving them out also ensures that the groups
        // on either side of the target are not part of the stretch.
        if (at >= p && at <= p + length) continue;
        for (std::size_t s = 0; s < (length == 1 ? States(head) : 1); ++s) {
          const std::size_t hs = length == 1 ? s : state_[head];
          const Point in = Entry(head, hs), out = length == 1 ? Exit(head, hs) : ExitOf(tail);
          Cost c{0, 0, spacing_};
          // Out of its place...
          const Point before = ExitAt(p);
          c.Add(Distance(before, EntryOf(head)), -1);
          if (p + length < n) {
            c.Add(Distance(ExitOf(tail), EntryOf(order_[p + length])), -1);
            c.Add(Distance(before, EntryOf(order_[p + length])), 1);
          }
          // ...and in between at - 1 and at.
          const Point from = ExitAt(at);
          c.Add(Distance(from, in), 1);
          if (at < n) {
            c.Add(Distance(out, EntryOf(order_[at])), 1);
            c.Add(Distance(from, EntryOf(order_[at])), -1);
          }
          if (length == 1) c.travel += Inside(head, hs) - Inside(head, state_[head]);
          if (!Better(c)) continue;
          // The order is copied only once the cost promises a gain, since the copy takes time in
          // proportion to the number of groups.
          std::vector<std::size_t> seq = order_;
          const std::vector<std::size_t> segment(seq.begin() + static_cast<std::ptrdiff_t>(p),
                                                 seq.begin() + static_cast<std::ptrdiff_t>(p + length));
          seq.erase(seq.begin() + static_cast<std::ptrdiff_t>(p),
                    seq.begin() + static_cast<std::ptrdiff_t>(p + length));
          // Taking the stretch out shifts later positions down by its length. With p = 2, length 2
          // and at = 7 it goes in at 5.
          const std::size_t insert = at > p ? at - length : at;
          seq.insert(seq.begin() + static_cast<std::ptrdiff_t>(insert), segment.begin(), segment.end());
          std::vector<std::pair<std::size_t, std::size_t>> moved;
          // Every group whose position changes, not just the stretch: in the same example
          // positions 2 to 6. Valid takes any group missing from the list to be where pos_ has it.
          for (std::size_t k = std::min(p, insert); k < std::max(p, insert) + length; ++k)
            moved.emplace_back(seq[k], k);
          if (!Valid(moved)) continue;
          order_ = std::move(seq);
          for (auto [g, k] : moved) pos_[g] = k;
          state_[head] = hs;
          return true;
        }
      }
    }
    return false;
  }
  // Cuts the stretch from p to j in the opposite order, where the group at j is a neighbour of the
  // one before p, so that the two become adjacent. Position 0 has no group before it to take
  // neighbours from and is left to the other moves.
  bool Reverse(std::size_t p) {
    if (p == 0 || p >= order_.size()) return false;
    if (scratch_.size() != groups_.size()) scratch_.assign(groups_.size(), 0);
    // An open group is cut backwards in a reversed stretch; a ring keeps its first item and its
    // direction.
    const auto flip = [this](std::size_t g) { return groups_[g].ring ? state_[g] : state_[g] ^ 1; };
    for (std::size_t m : neighbours_[order_[p - 1]]) {
      const std::size_t j = pos_[m];
      if (j <= p) continue;
      // The moves at both ends first; the whole stretch only when they promise a gain.
      const Point before = ExitAt(p);
      Cost c{0, 0, spacing_};
      c.Add(Distance(before, Entry(order_[j], flip(order_[j]))), 1);
      c.Add(Distance(before, EntryOf(order_[p])), -1);
      if (j + 1 < order_.size()) {
        const Point after = EntryOf(order_[j + 1]);
        c.Add(Distance(Exit(order_[p], flip(order_[p])), after), 1);
        c.Add(Distance(ExitOf(order_[j]), after), -1);
      }
      if (!(c.travel < -1e-9)) continue;
      // The moves within the stretch have to be counted anew: a ring does not turn round with the
      // rest, so its distances to the groups beside it can change, and a stray move may arise.
      for (std::size_t q = p; q < j; ++q) {
        const std::size_t a = order_[q], b = order_[q + 1];
        c.Add(Distance(ExitOf(a), EntryOf(b)), -1);
        c.Add(Distance(Exit(b, flip(b)), Entry(a, flip(a))), 1);
      }
      for (std::size_t q = p; q <= j; ++q)
        c.travel += Inside(order_[q], flip(order_[q])) - Inside(order_[q], state_[order_[q]]);
      if (!Better(c)) continue;
      std::vector<std::pair<std::size_t, std::size_t>> moved;
      // Positions are mirrored within the stretch: with p = 3 and j = 6, the group at 3 goes to 6
      // and the one at 4 to 5.
      for (std::size_t q = p; q <= j; ++q) moved.emplace_back(order_[q], p + j - q);
      if (!Valid(moved)) continue;
      for (std::size_t q = p; q <= j; ++q) state_[order_[q]] = flip(order_[q]);
      std::reverse(order_.begin() + static_cast<std::ptrdiff_t>(p),
                   order_.begin() + static_cast<std::ptrdiff_t>(j) + 1);
      for (std::size_t q = p; q <= j; ++q) pos_[order_[q]] = q;
      return true;
    }
    return false;
  }

  double spacing_;
  Point start_;
  std::vector<Group> groups_;
  // order_ gives the group at a position and pos_ the position of a group; each move has to update
  // both. state_ and scratch_ are indexed by group, and scratch_ is all zero outside Valid.
  std::vector<std::size_t> order_, state_, pos_, scratch_;
  std::vector<std::vector<std::size_t>> mustPrecede_, mustFollow_, neighbours_;
};

struct Sorted {
  CutOrder order;
  double seconds = 0;
  std::optional<morvik::TravelSearchResult> search;
};

class Bench {
 public:
  // The folder must exist already. The condition saved here is the one each layer row in Sort
  // names as its medium.
  explicit Bench(const fs::path& folder) : folder_(folder) {
    morvik::ConditionFile(morvik::ConditionFolders{folder_, {}}, "One")
        .Save(morvik::CutCondition{1, 10, 10, 1});
  }
  // Sorts the drawing once with a table, engine and driver of its own, so that the runs with and
  // without the search start alike.
  Sorted Sort(const Drawing& d, bool optimise, std::int32_t seconds, std::int32_t priority) {
    morvik::CutSpecification cutSpec;
    cutSpec.cutMethod = morvik::kCutMethodLayer;
    for (std::int32_t l = 0; l < d.layers; ++l) {
      morvik::CutSpecRow row;
      row.key = l;
      row.name = "layer " + std::to_string(l);
      row.mediaSlots = {"One"};
      cutSpec.layerRows.push_back(row);
    }
    morvik::SortRequest request;
    request.settings.groupPriority = priority;
    request.settings.optimiseTravel = optimise ? 1 : 0;
    request.settings.travelSeconds = seconds;
    morvik::NullProgress progress;
    morvik::ConditionTable table(folder_);
    morvik::CutSorter engine;
    morvik::SortDriver driver(engine, progress);
    // The clock starts after the specification and the table are set up, so that only the sort is
    // timed.
    const auto t0 = Clock::now();
    Sorted out;
    out.order = driver.Rebuild(d.objects, cutSpec, table, request, CutGroup{});
    out.seconds = Seconds(Clock::now() - t0);
    out.search = driver.TravelResult();
    engine.Release();
    return out;
  }

 private:
  fs::path folder_;
};

// Accepts positive whole numbers parted by commas; "10,20," passes, while ",10", "1e5" and a
// number too large are refused. After a refusal the list may be empty or half filled, which does
// no harm as main then stops with the usage text.
bool ParseSizes(std::string_view text, std::vector<std::int64_t>& sizes) {
  sizes.clear();
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    std::int64_t v = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), v);
    if (error != std::errc() || end != part.data() + part.size() || v <= 0) return false;
    sizes.push_back(v);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  return !sizes.empty();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::int64_t> sizes = {10000, 100000, 1000000};
  std::int32_t seconds = 2;
  std::int64_t referenceUpTo = 10000;
  bool identical = true;
  bool check = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--sizes" && i + 1 < argc && ParseSizes(argv[i + 1], sizes)) {
      ++i;
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::atoi(argv[++i]);
    } else if (arg == "--reference-up-to" && i + 1 < argc) {
      referenceUpTo = std::atoll(argv[++i]);
    } else if (arg == "--no-identical") {
      identical = false;
    } else if (arg == "--no-check") {
      check = false;
    } else {
      std::fprintf(stderr,
                   "usage: travel_bench [--sizes N,N,...] [--seconds S] [--reference-up-to N] "
                   "[--no-identical] [--no-check]\n");
      return 2;
    }
  }
  // The process number keeps runs at the same time out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("morvik_travel_bench." + std::to_string(::getpid()));
  fs::create_directories(folder);
  Bench bench(folder);
  bool ok = true;

  std::printf("%-26s %9s %8s %12s %12s %12s %7s %7s %7s %7s\n", "drawing", "pieces", "groups",
              "ranked mm", "searched mm", "ref mm", "gain", "vs ref", "sort s", "+search");
  // Sorts one drawing without and with the travel search, adds the reference if size allows,
  // prints a row and notes a missed target. The size passed in decides about the reference, not
  // the object count, so the few extra pieces of the last letter do not push a drawing over the
  // limit.
  const auto report = [&](Drawing& d, std::int64_t size, std::int32_t priority = 100) {
    SetExtents(d.objects);
    const Sorted ranked = bench.Sort(d, false, seconds, priority);
    const Sorted searched = bench.Sort(d, true, seconds, priority);
    const double r = morvik::MeasureOrder(ranked.order, d.objects).travel;
    const double s = morvik::MeasureOrder(searched.order, d.objects).travel;
    double ref = std::nan("");
    if (size <= referenceUpTo) {
      ReferenceSearch reference(ranked.order, d.objects, 0.5, 10.0);
      // The lower left of the drawing and the origin taken together: a drawing from (-20, 15) on
      // starts at (-20, 0), and one wholly at positive coordinates at (0, 0).
      const Point start{std::min(0.0, d.objects.extMin.x), std::min(0.0, d.objects.extMin.y)};
      reference.Run(start);
      ref = morvik::MeasureOrder(reference.Result(), d.objects).travel;
    }
    const double gain = r > 0 ? 100.0 * (r - s) / r : 0.0;
    // Stays NaN when the reference did not run, and the checks below then pass over the drawing.
    // Travels of 1000 ranked, 900 searched and 880 for the reference give a gain of 10 % and 2.3 %
    // over the reference, which passes both.
    const double vsRef = std::isnan(ref) ? std::nan("") : ref > 0 ? 100.0 * (s - ref) / ref : 0.0;
    std::printf("%-26s %9zu %8zu %12.1f %12.1f %12.1f %6.1f%% %6.1f%% %7.2f %7.2f%s\n",
                d.name.c_str(), d.objects.Count(), ranked.order.groups.size(), r, s, ref, gain,
                vsRef, ranked.seconds, searched.seconds - ranked.seconds,
                searched.search && searched.search->ended ? " (time limit)" : "");
    // Shows each row as soon as it is ready, also when the output goes to a file or a pipe.
    std::fflush(stdout);
    if (!std::isnan(vsRef) && vsRef > 3.0) ok = false;
    if (d.lettering && !std::isnan(ref) && gain < 8.0) ok = false;
  };

  // The lettering made from Debian's DejaVu fonts, drawing by drawing.
  for (const char* name : {"polylines", "splines_unit", "splines_integer", "splines_integer_large",
                           "exploded_sans", "exploded_serif", "exploded_small"}) {
    Drawing one;
    one.name = std::string("DejaVu ") + name;
    if (!LoadFile(one, std::string(MORVIK_LETTERING) + "/" + name + ".dxf")) {
      std::fprintf(stderr, "cannot load %s\n", name);
      return 1;
    }
    report(one, static_cast<std::int64_t>(one.objects.Count()));
  }
  for (const std::int64_t size : sizes) {
    Drawing lettering;
    lettering.name = "lettering-like " + std::to_string(size);
    // The seed is fixed, so repeated runs of the same build measure the same drawing.
    MakeLettering(lettering, size, 20270102);
    report(lettering, size);
    Drawing generated;
    generated.name = "bench drawing " + std::to_string(size);
    morvik::bench::DxfGeneratorOptions options;
    options.entities = size;
    // The same file is written over for each size and goes with the folder at the end.
    const std::string path = (folder / "bench.dxf").string();
    if (!morvik::bench::DxfGenerator(options).WriteFile(path) || !LoadFile(generated, path)) {
      std::fprintf(stderr, "cannot make the bench drawing of %lld\n", static_cast<long long>(size));
      return 1;
    }
    report(generated, size);
  }
  if (identical) {
    Drawing same;
    // Under the standard priority: the ranking's nesting of a million equal boxes is not
    // what is measured here.
    same.name = "equal squares 1e6, std";
    for (int i = 0; i < 1000000; ++i) {
      auto p = std::make_unique<morvik::Polyline>();
      p->polylineFlags = 1;
      p->vertices = {{10, 10, 0}, {15, 10, 0}, {15, 15, 0}, {10, 15, 0}};
      p->RecalcBounds();
      same.objects.Append(std::move(p));
    }
    // The default limit leaves the reference out here. With equal boxes every pair has to keep its
    // order, and a million squares would make about 500 billion pairs to store.
    report(same, 1000000, 50);
  }
  fs::remove_all(folder);
  if (check && !ok) {
    std::printf("the search is more than 3 %% from the reference, or saves less than 8 %% on "
                "lettering\n");
    return 3;
  }
  return 0;
}
