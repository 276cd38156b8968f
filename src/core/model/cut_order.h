// The cutting order: groups of items in cutting order, and the items of deleted objects.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace morvik {

// The flags an object is cut and drawn with: its cut item's, handed over beside the object
// and never stored in it.
struct CutFlags {
  std::int32_t reversed = 0;
  std::int32_t divided = 0;
};

struct CutItem {
  CutFlags Flags() const { return {reversed, divided}; }

  std::int32_t objectIndex = 0;
  std::int32_t reversed = 0;  // cut from the end towards the start
  std::int32_t joined = 0;    // continues the previous item without lifting the blade
  std::int32_t divided = 0;   // cut from both ends towards the middle
  friend bool operator==(const CutItem&, const CutItem&) = default;
};

struct CutGroup {
  std::int32_t selected = 0;  // highlight mark; not stored
  std::vector<CutItem> items;
  // The first item with this object number, or nullptr.
  const CutItem* Has(std::int32_t objectIndex) const;
  friend bool operator==(const CutGroup&, const CutGroup&) = default;
};

struct ItemPosition {
  std::size_t group = 0;
  std::size_t item = 0;
  friend bool operator==(const ItemPosition&, const ItemPosition&) = default;
};

// A value: copying copies every group and item (the undo history keeps such copies).
// Every object number occurs at most once in `groups` and at most once in `removed`; no
// group stays empty.
class CutOrder {
 public:
  std::size_t GroupCount() const { return groups.size(); }
  CutGroup& Group(std::size_t g) { return groups[g]; }
  const CutGroup& Group(std::size_t g) const { return groups[g]; }

  // Where the object sits among the groups, searching groups and items in order.
  std::optional<ItemPosition> FindItem(std::int32_t objectIndex) const;
  // Moves group g's items to the removed group (those not there yet) and erases the group;
  // returns the position of the group that followed.
  std::size_t RemoveGroup(std::size_t g);
  // Takes the object out of its group into the removed group, splitting the group where the
  // object sat in its middle and erasing a group left empty. Unknown objects change nothing.
  void RemoveObject(std::int32_t objectIndex);
  // Moves the items from `position` on into a new group right after g, when `position` is
  // strictly inside the group.
  void SplitGroup(std::size_t g, std::size_t position);
  // Marks group g selected and every other group not.
  void SelectOnly(std::size_t g);
  void Clear() {
    groups.clear();
    removed = CutGroup{};
  }

  std::vector<CutGroup> groups;
  CutGroup removed;

  friend bool operator==(const CutOrder&, const CutOrder&) = default;
};

}  // namespace morvik
