// The grid's selection and focus rules.
#include "browse/thumbnail_selection.h"

#include <algorithm>

namespace morvik {

// Keeps one flag per item, a running count of the set flags and one focus index, and applies the
// click rules to them. Flags change one at a time through SelectItem, which keeps the count in
// step, or all together in Reset and ClearSelection. The focus is separate from the flags and may
// be -1, so it is checked with Valid before it is used as an index.
void ThumbnailSelection::Reset(std::int32_t count) {
  selected_.assign(static_cast<std::size_t>(std::max(count, 0)), 0);
  selectedCount_ = 0;
  focusIndex_ = 0;
}

bool ThumbnailSelection::IsSelected(std::int32_t index) const {
  return Valid(index) && selected_[static_cast<std::size_t>(index)] != 0;
}

std::vector<std::int32_t> ThumbnailSelection::SelectedIndices() const {
  std::vector<std::int32_t> indices;
  for (std::int32_t i = 0; i < count(); ++i) {
    if (selected_[static_cast<std::size_t>(i)] != 0) indices.push_back(i);
  }
  return indices;
}

void ThumbnailSelection::SelectItem(std::int32_t index, bool on) {
  if (!Valid(index)) return;
  std::uint8_t& state = selected_[static_cast<std::size_t>(index)];
  if ((state != 0) == on) return;
  state = on ? 1 : 0;
  selectedCount_ += on ? 1 : -1;
}

void ThumbnailSelection::ClearSelection() {
  std::fill(selected_.begin(), selected_.end(), std::uint8_t{0});
  selectedCount_ = 0;
}

void ThumbnailSelection::SetFocusItem(std::int32_t index) {
  // Told before the index changes, so a callback that reads focusIndex() still sees the old item.
  if (Valid(focusIndex_) && focusLeaves_) focusLeaves_(focusIndex_);
  focusIndex_ = index;
}

bool ThumbnailSelection::Click(std::int32_t hit, ClickKind kind) {
  if (!Valid(hit)) return false;
  const std::int32_t focus = focusIndex_;
  switch (kind) {
    case ClickKind::Shift: {
      ClearSelection();
      // Without a focus item there is no range: the clicked item alone, which takes the focus.
      if (!Valid(focus)) {
        SelectItem(hit, true);
        SetFocusItem(hit);
        return true;
      }
      // The focus stays as the anchor: with focus 3, Shift on 6 selects 3 to 6, and Shift on 1
      // then selects 1 to 3.
      for (std::int32_t i = std::min(hit, focus); i <= std::max(hit, focus); ++i) {
        SelectItem(i, true);
      }
      return true;
    }
    case ClickKind::Plain:
      if (selectedCount_ > 1) {
        ClearSelection();
        // Without a focus the test below cannot match, so a click on the former focus item still
        // reduces the selection to it.
        SetFocusItem(-1);
      }
      if (hit == focusIndex_) return false;
      if (Valid(focusIndex_)) SelectItem(focusIndex_, false);
      SelectItem(hit, true);
      SetFocusItem(hit);
      return true;
    case ClickKind::Ctrl:
      if (selectedCount_ > 1) {
        SelectItem(hit, !IsSelected(hit));
        // Only one item is left selected and it takes the focus: with 2 and 5 selected, Ctrl on 5
        // leaves 2 with both.
        if (selectedCount_ < 2) {
          const std::vector<std::int32_t> left = SelectedIndices();
          if (!left.empty()) SetFocusItem(left.front());
        } else {
          SetFocusItem(hit);
        }
        return true;
      }
      if (hit == focus) return false;
      SelectItem(hit, true);
      SetFocusItem(hit);
      return true;
  }
  return false;
}

void ThumbnailSelection::Remove(std::int32_t index) {
  if (!Valid(index)) return;
  const bool wasSelected = IsSelected(index);
  // Worked out before the erase, while the index and the count still describe the item going away.
  const bool soleFocus = index == focusIndex_ && wasSelected && selectedCount_ == 1;
  if (index == focusIndex_ && focusLeaves_) focusLeaves_(focusIndex_);
  if (wasSelected) --selectedCount_;
  selected_.erase(selected_.begin() + index);
  if (focusIndex_ > index) {
    --focusIndex_;
  } else if (focusIndex_ == index) {
    focusIndex_ = -1;
    if (soleFocus && count() > 0) {
      // Removing the last of 5 items, index 4, leaves 4, so the focus goes to min(4, 3) = 3.
      focusIndex_ = std::min(index, count() - 1);
      SelectItem(focusIndex_, true);
    }
  }
}

}  // namespace morvik
