// The grid's clicks: which items end up selected, where the focus goes, and when the full
// drawing of the item that had the focus is let go.
#include "browse/thumbnail_selection.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvik {
namespace {

struct Click {
  int hit;
  ClickKind kind;
};

// Eight items after a folder load: the first selected and focused.
ThumbnailSelection Loaded(std::vector<int>* left = nullptr) {
  ThumbnailSelection selection([left](int index) {
    if (left != nullptr) left->push_back(index);
  });
  selection.Reset(8);
  selection.SelectItem(0, true);
  selection.SetFocusItem(0);
  if (left != nullptr) left->clear();
  return selection;
}

TEST(ThumbnailSelection, EveryClickKind) {
  const ClickKind plain = ClickKind::Plain, shift = ClickKind::Shift, ctrl = ClickKind::Ctrl;
  const struct {
    const char* name;
    std::vector<Click> clicks;
    std::vector<int> selected;
    int focus;
    bool lastUpdates;
  } cases[] = {
      {"plain click on another item", {{3, plain}}, {3}, 3, true},
      {"plain click on the only selected item", {{0, plain}}, {0}, 0, false},
      {"shift selects the range and keeps the focus",
       {{2, plain}, {5, shift}},
       {2, 3, 4, 5},
       2,
       true},
      {"shift backwards", {{5, plain}, {2, shift}}, {2, 3, 4, 5}, 5, true},
      {"plain after shift leaves one", {{2, plain}, {5, shift}, {4, plain}}, {4}, 4, true},
      {"plain after shift on the focus", {{2, plain}, {5, shift}, {2, plain}}, {2}, 2, true},
      {"ctrl adds to one selected", {{3, ctrl}}, {0, 3}, 3, true},
      {"ctrl on the focus with one selected", {{0, ctrl}}, {0}, 0, false},
      {"ctrl with several toggles on, focus follows", {{3, ctrl}, {5, ctrl}}, {0, 3, 5}, 5, true},
      {"ctrl with several toggles off, focus follows",
       {{3, ctrl}, {5, ctrl}, {3, ctrl}},
       {0, 5},
       3,
       true},
      {"ctrl leaving one selected focuses it", {{3, ctrl}, {3, ctrl}}, {0}, 0, true},
      {"ctrl leaving one selected focuses the lowest", {{3, ctrl}, {0, ctrl}}, {3}, 3, true},
      {"a click beside every item changes nothing", {{8, plain}}, {0}, 0, false},
  };
  for (const auto& c : cases) {
    ThumbnailSelection selection = Loaded();
    bool updated = false;
    for (const Click& click : c.clicks) updated = selection.Click(click.hit, click.kind);
    EXPECT_EQ(selection.SelectedIndices(), c.selected) << c.name;
    EXPECT_EQ(selection.selectedCount(), static_cast<int>(c.selected.size())) << c.name;
    EXPECT_EQ(selection.focusIndex(), c.focus) << c.name;
    EXPECT_EQ(updated, c.lastUpdates) << c.name;
  }
}

// The focus item holds the preview's full drawing: it is told each time the focus leaves.
TEST(ThumbnailSelection, TheItemTheFocusLeavesIsTold) {
  std::vector<int> left;
  ThumbnailSelection selection = Loaded(&left);
  selection.Click(4, ClickKind::Plain);
  selection.Click(6, ClickKind::Shift);  // the focus stays on 4
  selection.Click(5, ClickKind::Plain);  // several selected: the focus goes, then to 5
  EXPECT_EQ(left, (std::vector<int>{0, 4}));
}

TEST(ThumbnailSelection, SelectingTwiceCountsOnce) {
  ThumbnailSelection selection = Loaded();
  selection.SelectItem(0, true);
  selection.SelectItem(2, false);
  selection.SelectItem(9, true);
  EXPECT_EQ(selection.selectedCount(), 1);
  // With no focus a Shift click has no range: it selects and focuses the item clicked.
  selection.ClearSelection();
  selection.SetFocusItem(-1);
  EXPECT_TRUE(selection.Click(3, ClickKind::Shift));
  EXPECT_EQ(selection.SelectedIndices(), (std::vector<int>{3}));
  EXPECT_EQ(selection.focusIndex(), 3);
}

// Drawings that turn out unreadable leave the grid after it was laid out.
TEST(ThumbnailSelection, RemovedItemsShiftTheOthers) {
  const struct {
    const char* name;
    std::vector<Click> clicks;
    int removed;
    std::vector<int> selected;
    int focus;
  } cases[] = {
      {"the first, selected and focused, passes both on", {}, 0, {0}, 0},
      {"an item before the focus", {{3, ClickKind::Plain}}, 1, {2}, 2},
      {"an item after the focus", {{3, ClickKind::Plain}}, 5, {3}, 3},
      {"the last one, selected and focused", {{7, ClickKind::Plain}}, 7, {6}, 6},
      {"the focus of several selected", {{3, ClickKind::Ctrl}}, 3, {0}, -1},
      {"a selected item that is not the focus", {{3, ClickKind::Ctrl}}, 0, {2}, 2},
  };
  for (const auto& c : cases) {
    ThumbnailSelection selection = Loaded();
    for (const Click& click : c.clicks) selection.Click(click.hit, click.kind);
    selection.Remove(c.removed);
    EXPECT_EQ(selection.count(), 7) << c.name;
    EXPECT_EQ(selection.SelectedIndices(), c.selected) << c.name;
    EXPECT_EQ(selection.selectedCount(), static_cast<int>(c.selected.size())) << c.name;
    EXPECT_EQ(selection.focusIndex(), c.focus) << c.name;
  }
}

}  // namespace
}  // namespace morvik
