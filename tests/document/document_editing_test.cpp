// Editing a document: deletion in both selection modes, the undo history and its commands,
// selection by rectangle and by point, and drawing in cutting order.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "document_fixture.h"

namespace morvik::test {
namespace {

// Exercises the document's editing calls on the sample drawing, whose four objects start in the
// groups {0, 1} and {2, 3}. The state is spread over flags on the objects, the groups and removed
// items of the cutting order, and a history of snapshots, so the tests compare several of these
// after one call. The small helpers turn each into a plain list of numbers. EditOrder and
// SelectObjects put the document into a starting state directly, without going through the
// commands under test.
std::vector<std::int32_t> Numbers(const CutGroup& group) {
  std::vector<std::int32_t> numbers;
  for (const CutItem& item : group.items) numbers.push_back(item.objectIndex);
  return numbers;
}

using Groups = std::vector<std::vector<std::int32_t>>;

// Removed items are not part of the result, so a deleted object shows here only by its absence.
Groups GroupNumbers(const DrawingDocument& d) {
  Groups groups;
  for (const CutGroup& group : d.Settings().cutOrder.groups) groups.push_back(Numbers(group));
  return groups;
}

// Entry n belongs to object n. Taking a pointer to member lets the same helper read the selected,
// deleted, reversed and divided flags.
std::vector<std::int32_t> Flags(const DrawingDocument& d, std::int32_t CutObject::*flag) {
  std::vector<std::int32_t> values;
  for (std::size_t n = 0; n < d.Objects().Count(); ++n) values.push_back(d.Objects().At(n).*flag);
  return values;
}

// A group's flag is stored apart from its objects' flags, so group mode tests have to check that
// both agree.
std::vector<std::int32_t> GroupSelection(const DrawingDocument& d) {
  std::vector<std::int32_t> values;
  for (const CutGroup& group : d.Settings().cutOrder.groups) values.push_back(group.selected);
  return values;
}

// The document's cutting order as `edit` leaves it.
void EditOrder(DrawingDocument& d, const std::function<void(CutOrder&)>& edit) {
  CutOrder order = d.Settings().cutOrder;
  edit(order);
  d.SetCutOrder(order);
}

// Writes only the objects' flags and leaves the groups' flags in the order as they were. There may
// be fewer marks than objects, the rest staying unchanged, but not more.
void SelectObjects(DrawingDocument& d, const std::vector<std::int32_t>& marks) {
  DrawingByHand edit(d, kChangeSelection);
  for (std::size_t n = 0; n < marks.size(); ++n) edit->At(n).selected = marks[n];
}

using Marks = std::vector<std::int32_t>;

class EditingTest : public DocumentTest {
 protected:
  void SetUp() override {
    OpenSample();
    // The expected lists in the tests are written for this grouping, so a different sample order
    // ends the test here instead of failing in many places.
    ASSERT_EQ(GroupNumbers(*document), (Groups{{0, 1}, {2, 3}}));
  }
  DrawingDocument& d() { return *document; }
};

// Follows one deletion through the history: the index is 1 after it, 0 after Undo and 1 again
// after Redo. Undo All depends on whether objects are deleted now, not on the history, so it goes
// off as soon as the single deletion is undone.
TEST_F(EditingTest, DeleteOneObjectUndoRedo) {
  d().SetSelectionMode(0);
  // Cleared so that the flag found set later can only come from the deletion; the same is done
  // before Undo.
  d().SetModifiedFlag(false);
  EXPECT_FALSE(d().CanUndo());
  EXPECT_FALSE(d().CanRedo());
  EXPECT_FALSE(d().CanUndoAll());

  // The temporary ends with this statement, so the edit by hand is complete before the deletion
  // starts.
  DrawingByHand(d(), kChangeSelection)->At(1).selected = 1;
  d().DeleteSelection();
  EXPECT_TRUE(d().IsModified());
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{0, 1, 0, 0}));
  EXPECT_EQ(GroupNumbers(d()), (Groups{{0}, {2, 3}}));
  EXPECT_EQ(Numbers(d().Settings().cutOrder.removed), (Marks{1}));
  // The state before the deletion and the state after it; without the first there would be nothing
  // to undo to.
  EXPECT_EQ(d().History().size(), 2u);
  EXPECT_TRUE(d().CanUndo());
  EXPECT_FALSE(d().CanRedo());
  EXPECT_TRUE(d().CanUndoAll());
  EXPECT_EQ(prompts.waitDepth, 0);

  d().SetModifiedFlag(false);
  d().Undo();
  EXPECT_TRUE(d().IsModified());
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{0, 0, 0, 0}));
  EXPECT_EQ(GroupNumbers(d()), (Groups{{0, 1}, {2, 3}}));
  EXPECT_FALSE(d().CanUndo());  // one deletion, undone
  EXPECT_TRUE(d().CanRedo());
  EXPECT_FALSE(d().CanUndoAll());

  d().Undo();  // disabled: nothing happens
  EXPECT_EQ(d().HistoryIndex(), 0u);

  d().Redo();
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{0, 1, 0, 0}));
  EXPECT_EQ(GroupNumbers(d()), (Groups{{0}, {2, 3}}));
  EXPECT_FALSE(d().CanRedo());
  d().Redo();  // disabled
  EXPECT_EQ(d().HistoryIndex(), 1u);
}

// Deleting object 0 from the middle of {3, 1, 0, 2} leaves {3, 1} and {2} as separate groups,
// since the cut no longer runs through. Undo brings back the stored order, one group with its item
// sequence and flags intact.
TEST_F(EditingTest, ObjectModeSplitsAGroupAndUndoJoinsIt) {
  EditOrder(d(), [](CutOrder& order) {
    order.groups = {CutGroup{0, {{3, 0, 0, 0}, {1, 1, 1, 0}, {0, 0, 1, 0}, {2, 0, 0, 0}}}};
  });
  SelectObjects(d(), {1, 0, 0, 0});
  d().SetSelectionMode(0);
  d().DeleteSelection();
  EXPECT_EQ(GroupNumbers(d()), (Groups{{3, 1}, {2}}));
  d().Undo();
  EXPECT_EQ(GroupNumbers(d()), (Groups{{3, 1, 0, 2}}));
  // Object 1 was given flags different from its neighbours', so losing them in the split or the
  // join would be noticed.
  EXPECT_EQ(d().Settings().cutOrder.Group(0).items[1], (CutItem{1, 1, 1, 0}));
}

// Once {0, 1} is gone, {2, 3} moves up to index 0, which is why the same SelectGroup(0) picks it
// the second time.
TEST_F(EditingTest, GroupModeDeletesWholeGroupsAndANewDeletionDropsTheRedoState) {
  d().SetSelectionMode(1);
  d().SelectGroup(0);
  EXPECT_EQ(Flags(d(), &CutObject::selected), (Marks{1, 1, 0, 0}));
  d().DeleteSelection();
  EXPECT_EQ(GroupNumbers(d()), (Groups{{2, 3}}));
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{1, 1, 0, 0}));
  d().SelectGroup(0);
  d().DeleteSelection();
  EXPECT_TRUE(GroupNumbers(d()).empty());
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{1, 1, 1, 1}));
  ASSERT_EQ(d().History().size(), 3u);

  d().Undo();
  EXPECT_EQ(GroupNumbers(d()), (Groups{{2, 3}}));
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{1, 1, 0, 0}));
  EXPECT_TRUE(d().CanRedo());
  d().ClearSelection();
  d().DeleteSelection();  // nothing selected: still a new state, and the redo state goes
  // Still three, because two changes cancel out: the undone third state is dropped and a new one,
  // equal to the second, takes its place.
  EXPECT_EQ(d().History().size(), 3u);
  EXPECT_EQ(d().HistoryIndex(), 2u);
  EXPECT_FALSE(d().CanRedo());
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{1, 1, 0, 0}));
}

// The deleted group cuts object 3 before object 0, yet the snapshot lists them as 0, 3. Undo
// followed by Redo then shows that the flags can be set again from that sorted list.
TEST_F(EditingTest, SnapshotsKeepTheirRemovedItemsInNumberOrder) {
  EditOrder(d(), [](CutOrder& order) {
    order.groups = {CutGroup{0, {{3, 0, 0, 0}, {0, 0, 0, 0}}},
                    CutGroup{0, {{1, 0, 0, 0}, {2, 0, 0, 0}}}};
  });
  d().SetSelectionMode(1);
  d().SelectGroup(0);
  d().DeleteSelection();
  EXPECT_EQ(Numbers(d().History().back().removed), (Marks{0, 3}));
  d().Undo();
  d().Redo();
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{1, 0, 0, 1}));
}

// Undo All is itself a step in the history: it adds a third state after the two from the deletion.
// Undo therefore returns to the drawing with objects 1 and 2 deleted, and Redo to the full, sorted
// order.
TEST_F(EditingTest, UndoAllRestoresAndSortsAndUndoGoesBack) {
  d().SetSelectionMode(0);
  SelectObjects(d(), {0, 1, 1, 0});
  d().DeleteSelection();
  ASSERT_EQ(GroupNumbers(d()), (Groups{{0}, {3}}));
  // The sorter may have been called before, so only the difference counts: Undo All must sort
  // exactly once.
  const int sorts = sorter.calls;

  d().UndoAll();
  EXPECT_EQ(sorter.calls, sorts + 1);
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{0, 0, 0, 0}));
  EXPECT_TRUE(d().Settings().cutOrder.removed.items.empty());
  EXPECT_EQ(GroupNumbers(d()), (Groups{{0, 1}, {2, 3}}));
  EXPECT_FALSE(d().CanUndoAll());
  EXPECT_EQ(d().History().size(), 3u);  // kept: Undo All sorts without resetting it

  d().Undo();
  EXPECT_EQ(GroupNumbers(d()), (Groups{{0}, {3}}));
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{0, 1, 1, 0}));
  // The removed items came back with the older state, so there is again something for Undo All to
  // restore.
  EXPECT_TRUE(d().CanUndoAll());

  d().Redo();  // the re-sorted order, the restored objects back in their groups
  EXPECT_EQ(GroupNumbers(d()), (Groups{{0, 1}, {2, 3}}));
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{0, 0, 0, 0}));
}

// With nothing deleted, Undo All still stores a state before and one after its sort, since the
// sort alone may change the order.
TEST_F(EditingTest, UndoAllOnAFreshHistoryCanBeUndone) {
  d().UndoAll();
  EXPECT_EQ(d().History().size(), 2u);
  EXPECT_TRUE(d().CanUndo());
  EXPECT_TRUE(d().IsModified());
}

// After the deletion is undone there is a state to redo. A sort asked to reset the history must
// empty it completely, so that neither command can bring back an order from before the sort.
TEST_F(EditingTest, ASortThatResetsTheHistoryDisablesUndoAndRedo) {
  d().SetSelectionMode(0);
  DrawingByHand(d(), kChangeSelection)->At(0).selected = 1;
  d().DeleteSelection();
  d().Undo();
  d().Sort(true);
  EXPECT_TRUE(d().History().empty());
  EXPECT_FALSE(d().CanUndo());
  EXPECT_FALSE(d().CanRedo());
}

TEST_F(EditingTest, RestoreIgnoresObjectNumbersBeyondTheDrawing) {
  // A CUT file may name objects that do not exist; they must not touch memory.
  EditOrder(d(), [](CutOrder& order) {
    // One number is above the four objects, one is negative and one is valid, so both bounds are
    // tested and object 2 shows that the valid entry is still applied.
    order.removed.items = {{99, 0, 0, 0}, {-4, 0, 0, 0}, {2, 0, 0, 0}};
    // Marked as selected, so that the deletion in group mode further down has to deal with object
    // 77 as well.
    order.groups.push_back(CutGroup{1, {{77, 0, 0, 0}}});
  });
  d().PushHistory();
  d().Restore(0);
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{0, 0, 1, 0}));
  d().Restore(5);  // no such snapshot
  d().SetSelectionMode(1);
  d().DeleteSelection();
  d().UndoAll();
  EXPECT_EQ(Flags(d(), &CutObject::deleted), (Marks{0, 0, 0, 0}));
}

// Objects 0 and 2 lie on y = 0, objects 1 and 3 on y = 10.
constexpr double kBottomRow[4] = {-1, -1, 31, 1};

// Without a key the hits replace the selection. Shift toggles the hits and clears the rest: from
// {0, 1, 1, 0} with hits 0 and 2 it leaves only object 0. Ctrl toggles the hits but keeps the
// rest, so object 1 stays as well.
TEST_F(EditingTest, SelectInRectObjectByObject) {
  struct Case {
    const char* name;
    std::uint32_t keys;
    const double* rect;
    Marks before, after;
    // Whether anything is selected afterwards, not whether something was hit: Ctrl with no hit
    // gives true because objects 1 and 2 remain selected.
    bool result;
  };
  constexpr double kNothing[4] = {100, 100, 200, 200};
  const Case cases[] = {
      {"no key", 0, kBottomRow, {0, 1, 1, 0}, {1, 0, 1, 0}, true},
      {"shift", kKeyShift, kBottomRow, {0, 1, 1, 0}, {1, 0, 0, 0}, true},
      {"ctrl", kKeyControl, kBottomRow, {0, 1, 1, 0}, {1, 1, 0, 0}, true},
      {"shift wins over ctrl",
       kKeyShift | kKeyControl,
       kBottomRow,
       {0, 1, 1, 0},
       {1, 0, 0, 0},
       true},
      {"shift, no hit", kKeyShift, kNothing, {0, 1, 1, 0}, {0, 0, 0, 0}, false},
      {"ctrl, no hit", kKeyControl, kNothing, {0, 1, 1, 0}, {0, 1, 1, 0}, true},
      {"ctrl, toggled off", kKeyControl, kBottomRow, {1, 0, 1, 0}, {0, 0, 0, 0}, false},
  };
  d().SetSelectionMode(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SelectObjects(d(), c.before);
    // A group flag left over from group mode; selecting object by object has to clear it.
    EditOrder(d(), [](CutOrder& order) { order.Group(1).selected = 1; });
    // The corners are passed with the larger one first, since a rectangle may be dragged in either
    // direction.
    EXPECT_EQ(d().SelectInRect(c.rect[2], c.rect[3], c.rect[0], c.rect[1], c.keys, 0.0, 0.0),
              c.result);
    EXPECT_EQ(Flags(d(), &CutObject::selected), c.after);
    EXPECT_EQ(GroupSelection(d()), (Marks{0, 0}));
  }
}

// Touching one object counts as a hit for its whole group. The keys work as for objects but on the
// group flags: with both groups selected and group 0 hit, Ctrl leaves group 1 and Shift leaves
// nothing.
TEST_F(EditingTest, SelectInRectGroupByGroup) {
  constexpr double kFirstObject[4] = {-1, -1, 11, 1};  // only object 0: a hit for group 0
  struct Case {
    const char* name;
    std::uint32_t keys;
    // One mark per group here, not per object.
    Marks before, after;
  };
  const Case cases[] = {
      {"no key", 0, {0, 1}, {1, 0}},
      {"shift", kKeyShift, {0, 1}, {1, 0}},
      {"ctrl", kKeyControl, {0, 1}, {1, 1}},
      {"ctrl toggles off", kKeyControl, {1, 1}, {0, 1}},
      {"shift toggles off", kKeyShift, {1, 1}, {0, 0}},
  };
  d().SetSelectionMode(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sets only the group flags; the objects may still carry the flags of the case before, which
    // the call has to replace.
    EditOrder(d(), [&c](CutOrder& order) {
      for (std::size_t g = 0; g < 2; ++g) order.Group(g).selected = c.before[g];
    });
    const bool any = c.after[0] != 0 || c.after[1] != 0;
    EXPECT_EQ(d().SelectInRect(kFirstObject[0], kFirstObject[1], kFirstObject[2], kFirstObject[3],
                               c.keys, 0.0, 0.0),
              any);
    EXPECT_EQ(GroupSelection(d()), c.after);
    // Each group's mark is repeated for its two objects: {0, 1} becomes {0, 0, 1, 1}.
    EXPECT_EQ(Flags(d(), &CutObject::selected),
              (Marks{c.after[0], c.after[0], c.after[1], c.after[1]}));
  }
}

// In preview state 0 the selection mode decides. State 1 selects objects and state 2 selects
// groups, whatever the mode says.
TEST_F(EditingTest, RectangleSelectsGroupsInSimulationAndObjectsInPreview) {
  struct Case {
    std::int32_t previewState, selectionMode;
    bool groups;
  };
  const Case cases[] = {{0, 0, false}, {0, 1, true}, {1, 0, false},
                        {1, 1, false}, {2, 0, true}, {2, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.previewState << "/" << c.selectionMode);
    d().SetPreviewState(c.previewState);
    d().SetSelectionMode(c.selectionMode);
    // Starts every case from an empty selection, so nothing selected by the previous case can pass
    // for a result.
    d().ClearSelection();
    EXPECT_TRUE(d().SelectInRect(-1, -1, 11, 1, 0, 0.0, 0.0));
    EXPECT_EQ(Flags(d(), &CutObject::selected),
              c.groups ? (Marks{1, 1, 0, 0}) : (Marks{1, 0, 0, 0}));
    EXPECT_EQ(GroupSelection(d()), c.groups ? (Marks{1, 0}) : (Marks{0, 0}));
  }
}

// The nearest object within the tolerance is taken: at (5, 4) object 0 is 4 away and object 1 is
// 6, so 0 wins, and at equal distance the lower number does. A miss leaves the selection alone,
// even without a key, and returns false although objects are still selected.
TEST_F(EditingTest, SelectAtObjectMode) {
  struct Case {
    const char* name;
    double x, y, tolerance;
    std::uint32_t keys;
    // 2 is the simulation, where Ctrl is ignored; a plain click still works there.
    std::int32_t previewState;
    Marks before, after;
    bool result;
  };
  const Case cases[] = {
      {"on object 0", 5, 0.5, 1, 0, 0, {0, 1, 0, 1}, {1, 0, 0, 0}, true},
      {"nearest wins", 5, 4, 10, 0, 0, {0, 0, 0, 0}, {1, 0, 0, 0}, true},
      {"nearest wins, other side", 5, 6, 10, 0, 0, {0, 0, 0, 0}, {0, 1, 0, 0}, true},
      {"equal distance: first", 5, 5, 10, 0, 0, {0, 0, 0, 0}, {1, 0, 0, 0}, true},
      {"nothing near: no change", 5, 5, 1, 0, 0, {0, 1, 1, 0}, {0, 1, 1, 0}, false},
      {"shift toggles, clears others", 5, 0, 1, kKeyShift, 0, {1, 1, 0, 0}, {0, 0, 0, 0}, false},
      {"ctrl toggles, keeps others", 5, 0, 1, kKeyControl, 0, {0, 0, 1, 0}, {1, 0, 1, 0}, true},
      {"ctrl in preview", 5, 0, 1, kKeyControl, 1, {0, 0, 1, 0}, {1, 0, 1, 0}, true},
      {"ctrl in simulation changes nothing",
       5,
       0,
       1,
       kKeyControl,
       2,
       {0, 0, 1, 0},
       {0, 0, 1, 0},
       false},
      {"plain click in simulation", 5, 0, 1, 0, 2, {0, 0, 1, 0}, {1, 0, 0, 0}, true},
  };
  d().SetSelectionMode(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d().SetPreviewState(c.previewState);
    SelectObjects(d(), c.before);
    EXPECT_EQ(d().SelectAt(c.x, c.y, c.keys, c.tolerance, c.tolerance), c.result);
    EXPECT_EQ(Flags(d(), &CutObject::selected), c.after);
  }
}

// Here a miss is not neutral as it is in object mode: a click on empty space clears all groups,
// with Shift too, and only Ctrl keeps them. A hit selects the group of the object under the
// pointer, so (25, 10) on object 3 means group 1.
TEST_F(EditingTest, SelectAtGroupMode) {
  struct Case {
    const char* name;
    double x, y;
    std::uint32_t keys;
    Marks before, after;
  };
  const Case cases[] = {
      {"click group 1", 25, 0, 0, {1, 0}, {0, 1}},
      {"ctrl toggles only the group under the pointer", 25, 10, kKeyControl, {1, 0}, {1, 1}},
      {"ctrl toggles it off", 25, 10, kKeyControl, {1, 1}, {1, 0}},
      {"shift clears the others", 25, 10, kKeyShift, {1, 0}, {0, 1}},
      {"nothing there", 15, 5, 0, {1, 1}, {0, 0}},
      {"nothing there, shift", 15, 5, kKeyShift, {1, 1}, {0, 0}},
      {"nothing there, ctrl", 15, 5, kKeyControl, {1, 1}, {1, 1}},
  };
  d().SetSelectionMode(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditOrder(d(), [&c](CutOrder& order) {
      for (std::size_t g = 0; g < 2; ++g) order.Group(g).selected = c.before[g];
    });
    const bool any = c.after[0] != 0 || c.after[1] != 0;
    // With Ctrl and a miss the result is still true, because it reports what remains selected.
    EXPECT_EQ(d().SelectAt(c.x, c.y, c.keys, 1.0, 1.0), any);
    EXPECT_EQ(GroupSelection(d()), c.after);
    EXPECT_EQ(Flags(d(), &CutObject::selected),
              (Marks{c.after[0], c.after[0], c.after[1], c.after[1]}));
  }
}

// Returns the group's index, or -1 when no object lies within the tolerance, as at (15, 5), about
// 7 from the nearest line ends.
TEST_F(EditingTest, GroupAtFindsTheNearestActiveObjectsGroup) {
  EXPECT_EQ(d().GroupAt(25, 9.5, 1, 1), 1);
  EXPECT_EQ(d().GroupAt(5, 0, 1, 1), 0);
  EXPECT_EQ(d().GroupAt(15, 5, 1, 1), -1);
  EXPECT_EQ(d().GroupAt(10.5, 5, 20, 20), 0);  // nearer to objects 0 and 1 than to 2 and 3
  {
    // Marks the objects as deleted while the order still lists them, so the lookup has to check
    // the flags itself. The block ends the edit before the next call.
    DrawingByHand edit(d(), kChangeOrder);
    edit->At(2).deleted = 1;
    edit->At(3).deleted = 1;
  }
  EXPECT_EQ(d().GroupAt(25, 0, 1, 1), -1);
  // Out of date orders must not reach beyond the objects.
  EditOrder(d(), [](CutOrder& order) { order.groups.push_back(CutGroup{0, {{42, 0, 0, 0}}}); });
  EXPECT_EQ(d().GroupAt(25, 0, 1, 1), -1);
}

// Selecting a group replaces whatever was selected, including object 2 marked by hand. An index
// without a group selects nothing but still clears the previous selection.
TEST_F(EditingTest, SelectGroupAndClearSelection) {
  SelectObjects(d(), {0, 0, 1, 0});
  d().SelectGroup(0);
  EXPECT_EQ(Flags(d(), &CutObject::selected), (Marks{1, 1, 0, 0}));
  EXPECT_EQ(GroupSelection(d()), (Marks{1, 0}));
  d().SelectGroup(7);
  EXPECT_EQ(Flags(d(), &CutObject::selected), (Marks{0, 0, 0, 0}));
  d().SelectGroup(1);
  d().ClearSelection();
  EXPECT_EQ(Flags(d(), &CutObject::selected), (Marks{0, 0, 0, 0}));
  EXPECT_EQ(GroupSelection(d()), (Marks{0, 0}));
}

// Gathers the change bits of all calls, so it does not matter whether an action reports once or in
// several parts.
struct ChangeRecorder : DocumentObserver {
  unsigned seen = 0;
  void DocumentChanged(unsigned changes) override { seen |= changes; }
};

// Removes itself while it is told, as a closing view does.
struct LeavingView : DocumentObserver {
  DrawingDocument* document = nullptr;
  int calls = 0;
  void DocumentChanged(unsigned) override {
    ++calls;
    document->RemoveObserver(*this);
  }
};

TEST_F(EditingTest, ViewsAreToldWhatChanged) {
  struct Case {
    const char* name;
    std::function<void(DrawingDocument&)> action;
    unsigned expected;
  };
  // The cases share one document and their order matters: "undo" needs the deletion made by the
  // case before it, or the command would be disabled and report nothing.
  const Case cases[] = {
      {"select at", [](DrawingDocument& doc) { doc.SelectAt(5, 0, 0, 1, 1); }, kChangeSelection},
      {"select in rect", [](DrawingDocument& doc) { doc.SelectInRect(-1, -1, 11, 1, 0, 0, 0); },
       kChangeSelection},
      {"select group", [](DrawingDocument& doc) { doc.SelectGroup(0); }, kChangeSelection},
      {"clear", [](DrawingDocument& doc) { doc.ClearSelection(); }, kChangeSelection},
      {"delete",
       [](DrawingDocument& doc) {
         doc.SelectGroup(0);
         doc.DeleteSelection();
       },
       kChangeOrder},
      {"undo", [](DrawingDocument& doc) { doc.Undo(); }, kChangeOrder},
      {"sort", [](DrawingDocument& doc) { doc.Sort(true); }, kChangeOrder},
      {"modified", [](DrawingDocument& doc) { doc.SetModifiedFlag(!doc.IsModified()); },
       kChangeTitle},
  };
  d().SetSelectionMode(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeRecorder view;
    d().AddObserver(view);
    c.action(d());
    // The view goes out of scope at the end of each round, so it must be taken off the document
    // first.
    d().RemoveObserver(view);
    // Only the expected bits are required; an action may report further changes.
    EXPECT_EQ(view.seen & c.expected, c.expected);
  }
  LeavingView leaving;
  leaving.document = &d();
  ChangeRecorder staying;
  // Added first, so that it removes itself while the view behind it is still waiting to be told.
  // That one must be reached all the same, and the second change must not reach the view that
  // left.
  d().AddObserver(leaving);
  d().AddObserver(staying);
  d().ClearSelection();
  d().ClearSelection();
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_NE(staying.seen, 0u);
  // The other view has already removed itself, so only this one is left to take off.
  d().RemoveObserver(staying);
}

// Records pens and segments in the order they arrive, so a test can read off which objects were
// drawn, and in what sequence, from their colours.
struct PenCanvas : Canvas {
  std::vector<Rgb> pens;
  std::vector<DeviceSegment> segments;
  void SelectPen(PenStyle, Rgb colour) override { pens.push_back(colour); }
  void DrawSegments(const DeviceSegment* s, std::size_t n) override {
    segments.insert(segments.end(), s, s + n);
  }
  void RestorePen() override {}
};

// The order is 1, 0, then 3, 2, and the objects' colours are green, red, red, blue in that
// sequence. Group 1 with item 0 draws all of group 0 and then object 3, giving three pens. Item -1
// means the whole of the given group, while group -1 or one beyond the last draws everything.
TEST_F(EditingTest, DrawInCutOrderStopsAtTheGivenGroupAndItem) {
  const Rgb red = MakeRgb(255, 0, 0), green = MakeRgb(0, 255, 0), blue = MakeRgb(0, 0, 255);
  EditOrder(d(), [](CutOrder& order) {
    order.groups = {CutGroup{0, {{1, 1, 0, 0}, {0, 0, 0, 1}}},
                    CutGroup{0, {{3, 0, 0, 0}, {2, 0, 0, 0}}}};
  });
  struct Case {
    std::int32_t group, object;
    std::vector<Rgb> pens;
  };
  const Case cases[] = {{-1, -1, {green, red, red, blue}},
                        {-1, 0, {green, red, red, blue}},
                        {0, -1, {green, red}},
                        {0, 0, {green}},
                        {1, 0, {green, red, red}},
                        {5, 0, {green, red, red, blue}}};
  DrawContext context(d().Objects().Mapping());
  // Zoom, origin and rotation are set to uncommon values on purpose: they must not influence which
  // objects are drawn.
  context.zoom = 0.5;
  context.origin = {3, 4};
  context.rotation = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.group << "," << c.object);
    PenCanvas canvas;
    d().DrawInCutOrder(canvas, context, c.group, c.object);
    EXPECT_EQ(canvas.pens, c.pens);
  }
}

// The items' flags reach the drawing, not the objects: arrows show the item's direction while
// the objects keep what their file said.
TEST_F(EditingTest, DrawInCutOrderShowsEachItemsDirectionAndChangesNoObject) {
  EditOrder(d(), [](CutOrder& order) {
    order.groups = {CutGroup{0, {{1, 1, 0, 0}, {0, 0, 0, 1}}},
                    CutGroup{0, {{3, 0, 0, 0}, {2, 0, 0, 0}}}};
  });
  DrawContext context(d().Objects().Mapping());
  context.zoom = 0.01;  // ten device units a millimetre
  PenCanvas plain;
  d().DrawInCutOrder(plain, context, -1, -1);
  // Without arrows each of the four lines gives one segment, the base for the count below.
  EXPECT_EQ(plain.segments.size(), 4u);

  context.arrows = true;
  PenCanvas arrows;
  d().DrawInCutOrder(arrows, context, -1, -1);
  // Object 1 reversed: one head at its start; object 0 divided: two in its middle; 3 and 2
  // forward: one head each at their ends.
  ASSERT_EQ(arrows.segments.size(), 4u + 2 + 4 + 2 + 2);
  // Each line is followed by its arrowheads, two segments a head: index 0 is object 1 and 1 to 2
  // its head, 3 is object 0 and 4 to 7 its two heads, 8 is object 3 and 9 to 10 its head. A
  // different drawing order would shift these indices.
  EXPECT_EQ(arrows.segments[1].from, context.MapToDevice({0, 10}));
  for (std::size_t i = 4; i < 8; ++i) {
    EXPECT_EQ(arrows.segments[i].from, context.MapToDevice({5, 0}));
  }
  EXPECT_EQ(arrows.segments[9].from, context.MapToDevice({30, 10}));
  // The directions came from the order's items alone; had drawing copied them into the objects,
  // objects 1 and 0 would now be marked.
  EXPECT_EQ(Flags(d(), &CutObject::reversed), (Marks{0, 0, 0, 0}));
  EXPECT_EQ(Flags(d(), &CutObject::divided), (Marks{0, 0, 0, 0}));
}

}  // namespace
}  // namespace morvik::test
