// A spatial index of a list's objects by their bounds, so that a view draws or tests only the
// objects that lie in its window instead of visiting every object of the drawing.
#pragma once

#include <array>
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
  friend class ObjectIndexBuilder;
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

// Builds the index of a list a bounded amount of work at a time, so that a view can build the
// index of a very large drawing between its events. The index is the one the constructor of
// ObjectIndex makes. The list must stay as it is (no object added, moved or given other
// bounds) until the build is done.
class ObjectIndexBuilder {
 public:
  ObjectIndexBuilder() = default;
  explicit ObjectIndexBuilder(const CutObjectList& objects);

  // Goes on with the build for about `work` units, one unit being about the cost of a view
  // drawing one object as a dot; at least one step is made, so that calls always end in the
  // index. Returns the units spent (the build of n objects costs about 1.3 n in all).
  std::size_t Step(std::size_t work);
  bool Done() const { return phase_ == Phase::Done; }
  // The objects the index is of.
  std::size_t Count() const { return index_.count_; }
  // The index, once Done(); the builder then holds nothing.
  ObjectIndex Take();

 private:
  enum class Phase { Scan, Keys, Sort, Gather, Levels, Done };
  // Each phase's part of one step: items of the phase done, at most `items`.
  std::size_t Scan(std::size_t items);
  std::size_t Keys(std::size_t items);
  std::size_t Sort(std::size_t items);
  std::size_t Gather(std::size_t items);
  std::size_t Levels(std::size_t items);

  const CutObjectList* objects_ = nullptr;
  ObjectIndex index_;
  Phase phase_ = Phase::Done;
  std::size_t next_ = 0;  // the next item of the phase
  Bounds all_{};
  double lowX_ = 0.0, highX_ = 0.0, lowY_ = 0.0, highY_ = 0.0;  // the Z curve's limits
  std::vector<Bounds> copy_;            // every object's bounds, by number
  std::vector<std::uint32_t> placed_;   // the objects without a NaN, by number
  std::vector<std::uint64_t> keyed_;    // Z key << 32 | number
  std::vector<std::uint64_t> sorted_;   // the other buffer of the radix sort
  std::array<std::array<std::uint32_t, 256>, 4> counts_{};  // of each byte of the keys
  std::array<std::uint32_t, 256> offsets_{};  // where the pass puts each byte's next item
  int pass_ = 0;
  bool passBegun_ = false;
  std::vector<ObjectIndex::Node> level_;  // the level being made
};

}  // namespace morvik
