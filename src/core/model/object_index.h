// A spatial index of a list's objects by their bounds, so that a view draws or tests only the
// objects that lie in its window instead of visiting every object of the drawing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/cut_object_list.h"
#include "model/geometry.h"

namespace morvik {

// Built from the bounds the objects have at that moment (they never change after a load);
// objects appended to the list later are not in it: compare Count() with the list's. A
// packed tree: the objects in the order of their centres along a Z curve, boxes of 16 of
// them, boxes of 16 boxes and so on, so that a query descends only into boxes it meets.
class ObjectIndex {
 public:
  ObjectIndex() = default;
  explicit ObjectIndex(const CutObjectList& objects);

  // How many objects (numbers 0..Count()-1) the index holds.
  std::size_t Count() const { return count_; }

  // Replaces `out` with the numbers of the objects whose bounds meet `box`, ascending: those
  // for which !(maxX < box.minX || minX > box.maxX || maxY < box.minY || minY > box.maxY).
  // Objects whose bounds hold a NaN are in no box of the tree but tested on their own.
  void Query(const Bounds& box, std::vector<std::uint32_t>& out) const;

 private:
  struct Node {
    Bounds box;
    std::uint32_t first = 0;  // the first child: a node of the level below, or an entry
    std::uint32_t count = 0;
  };
  void Collect(std::size_t level, std::size_t node, const Bounds& box,
               std::vector<std::uint32_t>& out) const;

  std::size_t count_ = 0;
  std::vector<Bounds> bounds_;             // entries in tree order
  std::vector<std::uint32_t> numbers_;     // the entries' object numbers
  std::vector<std::vector<Node>> levels_;  // levels_[0] over entries, the last one the root's
  std::vector<std::uint32_t> unplaced_;    // objects whose bounds hold a NaN
  std::vector<Bounds> unplacedBounds_;
};

}  // namespace morvik
