// Group and item operations of the cutting order.
#include "model/cut_order.h"

#include <iterator>

namespace morvik {

// The pointer refers into `items`, so adding or erasing items can invalidate it. The removal
// methods call this on `removed` to keep each object number there once.
const CutItem* CutGroup::Has(std::int32_t objectIndex) const {
  for (const CutItem& item : items) {
    if (item.objectIndex == objectIndex) return &item;
  }
  return nullptr;
}

std::optional<ItemPosition> CutOrder::FindItem(std::int32_t objectIndex) const {
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto& items = groups[g].items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].objectIndex == objectIndex) return ItemPosition{g, i};
    }
  }
  return std::nullopt;
}

std::size_t CutOrder::RemoveGroup(std::size_t g) {
  if (g >= groups.size()) return g;
  for (const CutItem& item : groups[g].items) {
    if (removed.Has(item.objectIndex) == nullptr) removed.items.push_back(item);
  }
  groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(g));
  // After the erase the same index names the following group, so a caller removing several in a
  // row must not advance. For the last group it equals the new GroupCount().
  return g;
}

void CutOrder::RemoveObject(std::int32_t objectIndex) {
  const auto found = FindItem(objectIndex);
  if (!found) return;
  auto& items = groups[found->group].items;
  // The copy and the position test must both precede the erase, which shifts the items and changes
  // the size.
  const CutItem copy = items[found->item];
  const bool inMiddle = found->item != 0 && found->item + 1 != items.size();
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(found->item));
  if (removed.Has(objectIndex) == nullptr) removed.items.push_back(copy);
  if (items.empty()) {
    groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(found->group));
  } else if (inMiddle) {
    // The erase moved the next item into the freed position, so the split starts there: removing B
    // from A B C D leaves A C D, split at 1 into A and C D.
    SplitGroup(found->group, found->item);
  }
}

void CutOrder::SplitGroup(std::size_t g, std::size_t position) {
  if (g >= groups.size()) return;
  auto& items = groups[g].items;
  if (position == 0 || position >= items.size()) return;
  CutGroup tail;
  tail.selected = groups[g].selected;
  tail.items.assign(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(position)),
                    std::make_move_iterator(items.end()));
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(position), items.end());
  // Inserting comes last because it can move the groups in memory and leave `items` dangling.
  groups.insert(groups.begin() + static_cast<std::ptrdiff_t>(g) + 1, std::move(tail));
}

void CutOrder::SelectOnly(std::size_t g) {
  for (std::size_t i = 0; i < groups.size(); ++i) groups[i].selected = i == g ? 1 : 0;
}

}  // namespace morvik
