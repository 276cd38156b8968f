// Which thumbnails are selected and which one has the focus, and how the grid's clicks
// change that.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace morvik {

enum class ClickKind { Plain, Shift, Ctrl };

class ThumbnailSelection {
 public:
  // Told the index of the focus item each time the focus leaves it, so that its full drawing
  // can be let go.
  using FocusLeaves = std::function<void(std::int32_t index)>;
  explicit ThumbnailSelection(FocusLeaves focusLeaves = {})
      : focusLeaves_(std::move(focusLeaves)) {}

  // `count` items, none selected, the focus on the first.
  void Reset(std::int32_t count);
  std::int32_t count() const { return static_cast<std::int32_t>(selected_.size()); }

  bool IsSelected(std::int32_t index) const;
  std::int32_t focusIndex() const { return focusIndex_; }
  std::int32_t selectedCount() const { return selectedCount_; }
  // Every selected index in increasing order.
  std::vector<std::int32_t> SelectedIndices() const;

  // The count follows the items' states: selecting a selected item changes nothing.
  void SelectItem(std::int32_t index, bool on);
  void ClearSelection();
  // -1 for no focus. The item that had it is told, when there is one.
  void SetFocusItem(std::int32_t index);

  // A click on item `hit`; true when the views must be updated.
  bool Click(std::int32_t hit, ClickKind kind);

  // The item at `index` went away (its drawing could not be read): the items after it move
  // down one place. When it held the focus as the only selected item, as the first item does
  // after a folder is read, the item taking its place (or the one before, at the end) becomes
  // the selected focus item, as if the removed one had never been there.
  void Remove(std::int32_t index);

 private:
  bool Valid(std::int32_t index) const { return index >= 0 && index < count(); }

  FocusLeaves focusLeaves_;
  std::vector<std::uint8_t> selected_;
  std::int32_t focusIndex_ = 0;
  std::int32_t selectedCount_ = 0;
};

}  // namespace morvik
