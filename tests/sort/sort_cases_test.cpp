// Whole sorts of small drawings in millimetres: chaining, gaps, nesting, priorities, modes
// and conditions, through the driver and the reference engine.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../prefs/temp_folder.h"
#include "conditions/condition_file.h"
#include "model/circle.h"
#include "model/line.h"
#include "reference_sorter.h"
#include "sort/sort_driver.h"

namespace morvik {
namespace {

using test::TempFolder;

// Coordinates are in millimetres. A four-number initialiser leaves layer at its default, 0, so a
// drawing that doesn't care about layers lands on row "A" with condition 1.
struct L {
  double x0, y0, x1, y1;
  std::int32_t layer = 0;
};

// A square as four lines, counter-clockwise from its lower left corner.
std::vector<L> Square(double x, double y, double size, std::int32_t layer = 0) {
  // Each side starts exactly where the one before it ends, and the last returns to the first
  // corner, so the four lines can chain into one closed group such as "[0 1j 2j 3j]".
  return {{x, y, x + size, y, layer},
          {x + size, y, x + size, y + size, layer},
          {x + size, y + size, x, y + size, layer},
          {x, y + size, x, y, layer}};
}

// The lines of b follow those of a, and that order fixes the object indexes in the expected texts:
// joining two squares gives 0 to 3 for the first and 4 to 7 for the second.
std::vector<L> Join(std::vector<L> a, const std::vector<L>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Groups as text: one bracket per group, items as the object index with r (reversed) and
// j (joined).
std::string Text(const CutOrder& order) {
  std::string s;
  for (const CutGroup& g : order.groups) {
    s += "[";
    for (std::size_t i = 0; i < g.items.size(); ++i) {
      const CutItem& it = g.items[i];
      if (i > 0) s += " ";
      s += std::to_string(it.objectIndex);
      if (it.reversed) s += "r";
      if (it.joined) s += "j";
      // The text has no mark for a divided item, so a nonzero value would go unseen without this
      // check. It must be an EXPECT, since the ASSERT macros need a function returning void.
      EXPECT_EQ(it.divided, 0);
    }
    s += "]";
  }
  return s;
}

class SortCases : public ::testing::Test {
 protected:
  // ModesAndConditions also calls this by hand to put the layer rows and the cut method back, so
  // it must stay repeatable on a fixture already in use.
  void SetUp() override {
    ASSERT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, "One")
                    .Save(CutCondition{1, 10, 10, 1}));
    ASSERT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, "Two")
                    .Save(CutCondition{2, 10, 10, 1}));
    // Layer 0 "A" cuts with condition 1, layer 1 "B" with condition 2, layer 2 "C" has no
    // media in its first slot.
    specification_.cutMethod = kCutMethodLayer;
    specification_.layerRows = {Row(0, "A", {"One"}), Row(1, "B", {"Two"}),
                                Row(2, "C", {" ", "One"})};
  }
  static CutSpecRow Row(std::int32_t key, std::string name, std::vector<std::string> slots) {
    CutSpecRow row;
    row.key = key;
    row.name = std::move(name);
    row.mediaSlots = std::move(slots);
    return row;
  }
  // Lines are appended in the order given and nothing is cleared, so a test that draws several
  // times has to replace objects_ first or its indexes will not start at 0.
  void Draw(const std::vector<L>& lines) {
    for (const L& l : lines) {
      auto line = std::make_unique<Line>();
      line->start = Point{l.x0, l.y0};
      line->end = Point{l.x1, l.y1};
      line->layerIndex = l.layer;
      // One above the layer, so colour rows with the keys 1, 2 and 3 pick out the objects of
      // layers 0, 1 and 2.
      line->colourNumber = l.layer + 1;
      objects_.Append(std::move(line));
    }
  }
  // The engine and the condition table are built anew for each call, so only the fixture's members
  // carry over from one sort to the next.
  CutOrder Sort(SortSettings settings, std::int32_t rotation = 0) {
    reference::ReferenceSorter engine;
    NullProgress progress;
    ConditionTable table(folder_.Path());
    SortRequest request;
    request.settings = settings;
    request.rotation = rotation;
    return SortDriver(engine, progress).Rebuild(objects_, specification_, table, request, removed_);
  }

  TempFolder folder_;
  CutSpecification specification_;
  CutObjectList objects_;
  CutGroup removed_;
};

// The two distances differ in unit: spacing counts tenths of a millimetre, chainLine whole
// millimetres. With 5 and 5, a gap of 0.3 mm is joined (0.5 mm allowed), while one of 3 mm is only
// bridged into the same group (5 mm allowed).
SortSettings Settings(std::int32_t mode, std::int32_t spacing, std::int32_t chainLine,
                      std::int32_t priority) {
  SortSettings s;
  s.sortMode = mode;
  s.spacing = spacing;
  s.chainLine = chainLine;
  s.groupPriority = priority;
  return s;
}

TEST_F(SortCases, WorkedCases) {
  // The small square spans 40 to 60 inside the big one's 0 to 100 and is drawn second, so drawing
  // order and inner-first order give different texts.
  const std::vector<L> bigAndSmall = Join(Square(0, 0, 100), Square(40, 40, 20));
  struct Case {
    const char* what;
    std::vector<L> drawing;
    SortSettings settings;
    const char* expected;
  } const cases[] = {
      {"two lines meeting end to start",
       {{0, 0, 10, 0}, {10, 0, 10, 10}},
       Settings(0, 5, 5, 50),
       "[0 1j]"},
      {"the second line drawn backwards",
       {{0, 0, 10, 0}, {10, 10, 10, 0}},
       Settings(0, 5, 5, 50),
       "[0 1rj]"},
      {"closed square starts at the corner nearest the origin",
       {{15, 15, 5, 15}, {5, 15, 5, 5}, {5, 5, 15, 5}, {15, 5, 15, 15}},
       Settings(0, 5, 5, 100),
       "[2 3j 0j 1j]"},
      {"0.3 mm gap within 0.5 mm spacing",
       {{0, 0, 10, 0}, {10.3, 0, 20, 0}},
       Settings(0, 5, 5, 50),
       "[0 1j]"},
      {"0.3 mm gap without spacing or chain line",
       {{0, 0, 10, 0}, {10.3, 0, 20, 0}},
       Settings(0, 0, 0, 50),
       "[0][1]"},
      {"3 mm gap bridged by the chain line, not joined",
       {{0, 0, 10, 0}, {13, 0, 20, 0}},
       Settings(0, 5, 5, 50),
       "[0 1]"},
      {"3 mm gap beyond a 2 mm chain line",
       {{0, 0, 10, 0}, {13, 0, 20, 0}},
       Settings(0, 5, 2, 50),
       "[0][1]"},
      {"nested squares, distance: the inner first", bigAndSmall, Settings(0, 5, 5, 100),
       "[4 5j 6j 7j][0 1j 2j 3j]"},
      {"nested squares, standard: drawing order", bigAndSmall, Settings(0, 5, 5, 50),
       "[0 1j 2j 3j][4 5j 6j 7j]"},
      {"priority 30 is feed direction", bigAndSmall, Settings(0, 5, 5, 30),
       "[4 5j 6j 7j][0 1j 2j 3j]"},
      {"priority 31 is standard", bigAndSmall, Settings(0, 5, 5, 31), "[0 1j 2j 3j][4 5j 6j 7j]"},
      {"priority 70 is standard", bigAndSmall, Settings(0, 5, 5, 70), "[0 1j 2j 3j][4 5j 6j 7j]"},
      {"priority 71 is distance", bigAndSmall, Settings(0, 5, 5, 71), "[4 5j 6j 7j][0 1j 2j 3j]"},
      {"unsorted: one group per object",
       {{0, 0, 10, 0}, {10, 0, 10, 10}},
       Settings(255, 5, 5, 100),
       "[0][1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh list makes the indexes start at 0 again for the next drawing.
    objects_ = CutObjectList{};
    Draw(c.drawing);
    EXPECT_EQ(Text(Sort(c.settings)), c.expected);
  }
}

// In mode 0 the sort goes on from where the last cut ended: object 1 ends at (60, 50), about 57 mm
// from object 0's end (20, 10) but 64 mm from its start, hence "0r". With layer rows C, A, B,
// object 0 also follows object 1 but is not reversed.
TEST_F(SortCases, ModesAndConditions) {
  // Object 0 on layer B (condition 2) near the origin, object 1 on layer A (condition 1)
  // farther out, object 2 on layer C (no condition) nearest of all.
  const std::vector<L> drawing = {{10, 10, 20, 10, 1}, {50, 50, 60, 50, 0}, {1, 1, 2, 1, 2}};
  struct Case {
    const char* what;
    std::int32_t mode;
    std::vector<CutSpecRow> rows;
    const char* expected;
  } const cases[] = {
      {"none: condition 1 before 2 (then entered from the nearer end), none last",
       0,
       {},
       "[1][0r][2]"},
      {"all: one set ordered by position", 3, {}, "[2][0][1]"},
      {"layer rows B, A, C: row by row",
       1,
       {Row(1, "B", {"Two"}), Row(0, "A", {"One"}), Row(2, "C", {" ", "One"})},
       "[0][1][2]"},
      {"layer rows C, A, B",
       1,
       {Row(2, "C", {" ", "One"}), Row(0, "A", {"One"}), Row(1, "B", {"Two"})},
       "[2][1][0]"},
      {"a layer row met twice cuts its objects once",
       1,
       {Row(1, "B", {"Two"}), Row(0, "A", {"One"}), Row(1, "B", {"Two"})},
       "[0][1]"},
      {"colour rows by colour number",
       2,
       {Row(3, "3", {" ", "One"}), Row(2, "2", {"Two"}), Row(1, "1", {"One"})},
       "[2][0][1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    objects_ = CutObjectList{};
    Draw(drawing);
    // Undoes the rows and cut method set by an earlier case, so that cases with empty rows get the
    // default layers wherever they stand in the table. It does not reset colourRows.
    SetUp();
    if (c.mode == 2) {
      specification_.cutMethod = kCutMethodColor;
      specification_.colourRows = c.rows;
    } else if (!c.rows.empty()) {
      specification_.layerRows = c.rows;
    }
    EXPECT_EQ(Text(Sort(Settings(c.mode, 5, 5, 100))), c.expected);
  }
}

TEST_F(SortCases, EmptyOrdersAndTheRemovedGroupCarriedOver) {
  // The gaps of 10 mm exceed the 5 mm chain line, so each line that is kept would form a group of
  // its own.
  Draw({{0, 0, 10, 0}, {20, 0, 30, 0}, {40, 0, 50, 0}});
  // Filled so that the comparisons with order.removed cannot pass on a group that is merely empty.
  removed_.items = {CutItem{7, 1, 0, 0}};
  // Objects 0 and 2 drop out for different reasons, one deleted and one not enabled. The survivor
  // keeps its index 1 in the list rather than being renumbered.
  objects_.At(0).deleted = 1;
  objects_.At(2).enabled = 0;
  CutOrder order = Sort(Settings(0, 5, 5, 100));
  EXPECT_EQ(Text(order), "[1]");
  EXPECT_EQ(order.removed, removed_);
  EXPECT_EQ(Text(Sort(Settings(255, 5, 5, 100))), "[1]");

  // No checked row has a media in any slot: nothing is cut.
  specification_.layerRows = {Row(0, "A", {" "}), Row(1, "B", {"Two"})};
  specification_.layerRows[1].checked = 0;
  order = Sort(Settings(0, 5, 5, 100));
  EXPECT_TRUE(order.groups.empty());
  EXPECT_EQ(order.removed, removed_);
}

// The factor is 1000 / step * scale / 100, with the step in micrometres and the scale in percent:
// 50 and 25 give 40 * 0.5 = 20. The pair 1 and 100 gives 0.1, which whole-number arithmetic would
// turn into 0.
TEST(SortDriverCodes, ScaleAndStep) {
  struct Case {
    std::int32_t scale, step;
    double f;
  } const cases[] = {
      {100, 100, 10.0}, {100, 10, 100.0}, {50, 25, 20.0}, {400, 50, 80.0}, {1, 100, 0.1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(SortDriver::StepsPerMillimetre(c.scale, c.step), c.f)
        << c.scale << " " << c.step;
  }
}

}  // namespace
}  // namespace morvik
