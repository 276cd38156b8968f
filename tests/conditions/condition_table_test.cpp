// Condition tables: pass counts, default conditions and the entries of each pass.
#include "conditions/condition_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../prefs/temp_folder.h"
#include "conditions/condition_file.h"

namespace morvik {
namespace {

using test::TempFolder;
using test::WriteBytes;

// The condition number of an entry that has no media in the pass built: a blank or absent slot, an
// unchecked row, or a key without a row. It differs from the fallback defaults, whose number is 1.
constexpr std::int32_t kNone = CutCondition::kNoCondition;

// The position of a slot is the pass it belongs to: {" ", "X"} has nothing in pass 0 and X in pass
// 1.
CutSpecRow Row(std::int32_t key, std::vector<std::string> slots, std::int32_t checked = 1) {
  CutSpecRow row;
  row.key = key;
  row.name = "row " + std::to_string(key);
  row.checked = checked;
  row.mediaSlots = std::move(slots);
  return row;
}

// With the default name " " no file is consulted for the defaults, and they are {1, 0, 0, 0}.
CutSpecification ByLayer(std::vector<CutSpecRow> rows, std::string defaultName = " ") {
  CutSpecification cutSpecification;
  cutSpecification.cutMethod = kCutMethodLayer;
  cutSpecification.layerRows = std::move(rows);
  cutSpecification.defaultSettingName = std::move(defaultName);
  return cutSpecification;
}

// Every test starts with a new folder holding these five media. Their condition numbers run from 2
// to 6, all different and none equal to the fallback's 1, so the number alone tells which file an
// entry came from.
class ConditionTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Media("A", {2, 10, 20, 1});
    Media("B", {3, 30, 40, 2});
    Media("C", {4, 50, 60, 3});
    Media("X", {5, 70, 80, 4});
    Media("Paper", {6, 15, 25, 5});
  }
  // Goes through ConditionFile::Save, so calling it again with the same name changes the values of
  // that media. A failed ASSERT leaves only this helper, not the test that called it.
  void Media(std::string_view name, const CutCondition& condition) {
    ASSERT_TRUE(ConditionFile(ConditionFolders{folder_.Path(), {}}, name).Save(condition));
  }
  ConditionTable Table() const { return ConditionTable(folder_.Path()); }

  TempFolder folder_;
};

// The pass count is the position of the last filled slot, counted from 1, taken as the maximum
// over the checked rows. In the second case {"A", "B", " "} gives 2 and {" ", "X"} gives 2, so the
// result is 2 and not the sum.
TEST_F(ConditionTableTest, PassCount) {
  struct Case {
    const char* what;
    std::vector<CutSpecRow> rows;
    int passes;
  } const cases[] = {
      {"A, blank, C", {Row(0, {"A", " ", "C"})}, 3},
      {"A, B, blank and blank, X", {Row(0, {"A", "B", " "}), Row(1, {" ", "X"})}, 2},
      {"trailing blanks and empties do not count", {Row(0, {"A", " ", "", " "})}, 1},
      {"unchecked rows do not count", {Row(0, {"A"}), Row(1, {"A", "B", "C", "X"}, 0)}, 1},
      {"no media anywhere", {Row(0, {" ", ""}), Row(1, {})}, 0},
      {"no rows", {}, 0},
      {"a missing media still makes a pass", {Row(0, {" ", "Missing"})}, 2},
      {"more slots than the dialog shows", {Row(0, {" ", " ", " ", " ", " ", " ", "A"})}, 7},
  };
  for (const Case& c : cases) {
    ConditionTable table = Table();
    const CutSpecification prepared = ByLayer(c.rows);
    ASSERT_TRUE(table.Prepare(prepared));
    EXPECT_EQ(table.PassCount(), c.passes) << c.what;
  }
  // Only the method's rows count.
  CutSpecification cutSpecification = ByLayer({Row(0, {"A"})});
  // These three slots would give 3 if they were counted while the method is still by layer. After
  // the switch to colour the same table is prepared again and must replace its old count of 1.
  cutSpecification.colourRows = {Row(1, {"A", "B", "C"})};
  ConditionTable table = Table();
  table.Prepare(cutSpecification);
  EXPECT_EQ(table.PassCount(), 1);
  cutSpecification.cutMethod = kCutMethodColor;
  table.Prepare(cutSpecification);
  EXPECT_EQ(table.PassCount(), 3);
}

TEST_F(ConditionTableTest, DefaultConditions) {
  // Both files are decoys: a speed of 99 or 98 in a result would mean that a reserved or blank
  // name had been looked up as a file.
  WriteBytes(folder_ / "Default Settings.qcn", "[Settings]\nSpeed=99\n");
  WriteBytes(folder_ / " .qcn", "[Settings]\nSpeed=98\n");
  struct Case {
    std::string name;
    CutCondition expected;
  } const cases[] = {
      {" ", {1, 0, 0, 0}},
      {"", {1, 0, 0, 0}},
      {"Paper", {6, 15, 25, 5}},
      {"PAPER", {6, 15, 25, 5}},  // found the way media names compare
      {"Missing", {1, 0, 0, 0}},
      {"../Paper", {1, 0, 0, 0}},
      {"default settings", {1, 0, 0, 0}},  // the defaults, not a file of that name
  };
  for (const Case& c : cases) {
    ConditionTable table = Table();
    const CutSpecification prepared = ByLayer({Row(0, {"A"})}, c.name);
    ASSERT_TRUE(table.Prepare(prepared));
    EXPECT_EQ(table.DefaultCondition(), c.expected) << "'" << c.name << "'";
    // Before the first pass is built every key answers with the defaults.
    EXPECT_EQ(table.Lookup(0), c.expected);
    // The key lies far beyond the single layer row. Once a pass has been built, such a key gives
    // kNone instead, as LayerPasses checks.
    EXPECT_EQ(table.Lookup(1000), c.expected);
  }
}

TEST_F(ConditionTableTest, LayerPasses) {
  // Each row lists its slots by pass, while the expected table below is ordered by pass and then
  // by key. Key 1 with {" ", "X"} therefore reads none, x, none down the three passes. Only the
  // "C" of key 4 makes a third pass.
  const CutSpecification cutSpecification =
      ByLayer({Row(0, {"A", "B", " "}), Row(1, {" ", "X"}), Row(2, {"Default Settings", "Missing"}),
               Row(3, {"A", "A"}, 0),
               Row(4, {"\xEF\xBC\xA4"
                       "EFAULT settings",
                       "", "C"})},
              "Paper");
  ConditionTable table = Table();
  ASSERT_TRUE(table.Prepare(cutSpecification));
  ASSERT_EQ(table.PassCount(), 3);
  const CutCondition a{2, 10, 20, 1}, b{3, 30, 40, 2}, c{4, 50, 60, 3}, x{5, 70, 80, 4};
  // The default name is "Paper", so reserved and unreadable media take Paper's values here and not
  // {1, 0, 0, 0}.
  const CutCondition paper{6, 15, 25, 5}, none{kNone, 0, 0, 0};
  const std::vector<CutCondition> expected[] = {
      {a, none, paper, none, paper},  // reserved names in any case or width: the defaults
      {b, x, paper, none, none},      // a media that cannot be read: the defaults
      {none, none, none, none, c},
  };
  for (int pass = 0; pass < 3; ++pass) {
    ASSERT_TRUE(table.BuildForPass(pass));
    for (std::int32_t key = 0; key < 5; ++key) {
      EXPECT_EQ(table.Lookup(key), expected[pass][static_cast<std::size_t>(key)])
          << "pass " << pass << " key " << key;
    }
    // One entry per layer row; keys outside give no condition.
    EXPECT_EQ(table.Lookup(5).conditionNumber, kNone);
    EXPECT_EQ(table.Lookup(-1).conditionNumber, kNone);
  }
  // One pass beyond the last still builds, and leaves every entry without a condition; an array
  // not cleared would still show C at key 4.
  ASSERT_TRUE(table.BuildForPass(3));
  for (std::int32_t key = 0; key < 5; ++key) EXPECT_EQ(table.Lookup(key), none);
}

// Names compare without regard to letter case or width, and so are their files found; the
// file of exactly the name written wins over one that only compares equal.
TEST_F(ConditionTableTest, MediaAreFoundTheWayTheirNamesCompare) {
  // The two names differ only in case, so this test needs a file system that keeps them apart;
  // elsewhere the second call would overwrite the first file.
  Media("Vinyl", {3, 20, 30, 1});
  Media("vinyl", {7, 21, 31, 2});
  struct Case {
    std::string slot;
    CutCondition expected;
  } const cases[] = {
      {"Vinyl", {3, 20, 30, 1}},
      {"vinyl", {7, 21, 31, 2}},
      {"paper", {6, 15, 25, 5}},
      {"PAPER", {6, 15, 25, 5}},
      {"\xEF\xBC\xB0"
       "aper",
       {6, 15, 25, 5}},  // a full-width P
      {"Papers", {9, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    ConditionTable table = Table();
    CutSpecification cutSpecification = ByLayer({Row(0, {c.slot})});
    table.Prepare(cutSpecification);
    table.BuildForPass(0);
    const CutCondition fallback{1, 0, 0, 0};
    // The number 9 belongs to no media and marks a name that finds no file. "Papers" must fall
    // back to the defaults, as sharing its beginning with Paper is not enough.
    EXPECT_EQ(table.Lookup(0), c.expected.conditionNumber == 9 ? fallback : c.expected);
    EXPECT_EQ(table.MissingMedia().empty(), c.expected.conditionNumber != 9);
  }
}

// What the drawing names but the folder does not hold is told, each name once as first
// written, over the default name and every pass built.
TEST_F(ConditionTableTest, MissingMediaAreNamedOnce) {
  // Pass 0 meets "FELT" and "Cork", and pass 1 meets "Felt", which compares equal to a name
  // already noted. The spelling kept is thus the one from the pass built first, not the one from
  // the first row. The unchecked row, the reserved name and "b", which finds B, add nothing.
  const CutSpecification cutSpecification =
      ByLayer({Row(0, {"A", "Felt"}), Row(1, {"FELT", "Default Settings"}), Row(2, {"Cork", " "}),
               Row(3, {"Unchecked"}, 0), Row(4, {" ", "b"})},
              "Nowhere");
  ConditionTable table = Table();
  table.Prepare(cutSpecification);
  // The default name is looked up by Prepare, so it is reported before any pass is built.
  EXPECT_EQ(table.MissingMedia(), (std::vector<std::string>{"Nowhere"}));
  table.BuildForPass(0);
  table.BuildForPass(1);
  EXPECT_EQ(table.MissingMedia(), (std::vector<std::string>{"Nowhere", "FELT", "Cork"}));
  // A new Prepare starts afresh.
  const CutSpecification prepared = ByLayer({Row(0, {"A"})});
  table.Prepare(prepared);
  EXPECT_TRUE(table.MissingMedia().empty());
}

TEST_F(ConditionTableTest, ColourTableHas256Entries) {
  CutSpecification cutSpecification;
  cutSpecification.cutMethod = kCutMethodColor;
  cutSpecification.colourRows = {Row(1, {"A"}), Row(7, {" ", "B"}), Row(255, {"X"})};
  ConditionTable table = Table();
  ASSERT_TRUE(table.Prepare(cutSpecification));
  ASSERT_TRUE(table.BuildForPass(0));
  for (std::int32_t key = 0; key < 256; ++key) {
    // Key 7 has its only media in the second slot, so it counts as empty in pass 0 like the keys
    // that have no row.
    const std::int32_t expected = key == 1 ? 2 : key == 255 ? 5 : kNone;
    ASSERT_EQ(table.Lookup(key).conditionNumber, expected) << key;
  }
  EXPECT_EQ(table.Lookup(256).conditionNumber, kNone);
  ASSERT_TRUE(table.BuildForPass(1));
  EXPECT_EQ(table.Lookup(7), (CutCondition{3, 30, 40, 2}));
  // A was entered under this key in pass 0; with no second slot it must be gone after the next
  // build.
  EXPECT_EQ(table.Lookup(1).conditionNumber, kNone);
}

TEST_F(ConditionTableTest, KeysOutsideTheArrayAreLeftOut) {
  // Rows of a damaged file: a layer key beyond the rows, negative and colour keys above 255.
  ConditionTable layers = Table();
  // Three rows give three entries, for keys 0 to 2. The row with key 9 stands second in the list,
  // so the empty entry 1 shows that rows are placed by key and not by position.
  const CutSpecification layersSpecification =
      ByLayer({Row(0, {"A"}), Row(9, {"B"}), Row(-3, {"C"})});
  layers.Prepare(layersSpecification);
  ASSERT_TRUE(layers.BuildForPass(0));
  EXPECT_EQ(layers.Lookup(0).conditionNumber, 2);
  EXPECT_EQ(layers.Lookup(1).conditionNumber, kNone);
  EXPECT_EQ(layers.Lookup(9).conditionNumber, kNone);

  CutSpecification cutSpecification;
  cutSpecification.cutMethod = kCutMethodColor;
  // Cut to a byte, these keys would land on 0, 160 and 255, which is why all 256 entries are
  // checked.
  cutSpecification.colourRows = {Row(256, {"A"}), Row(100000, {"A"}), Row(-1, {"A"})};
  ConditionTable colours = Table();
  colours.Prepare(cutSpecification);
  ASSERT_TRUE(colours.BuildForPass(0));
  for (std::int32_t key = 0; key < 256; ++key)
    ASSERT_EQ(colours.Lookup(key).conditionNumber, kNone);
}

TEST_F(ConditionTableTest, EveryBuildReadsTheFilesAnew) {
  ConditionTable table = Table();
  const CutSpecification prepared = ByLayer({Row(0, {"A"})});
  table.Prepare(prepared);
  table.BuildForPass(0);
  EXPECT_EQ(table.Lookup(0).speed, 10);
  // The file changes without a new Prepare, so values cached from the first build would still show
  // a speed of 10.
  Media("A", {2, 11, 20, 1});
  table.BuildForPass(0);
  EXPECT_EQ(table.Lookup(0).speed, 11);
}

}  // namespace
}  // namespace morvik
